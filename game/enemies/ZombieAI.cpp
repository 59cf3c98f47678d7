#include "game/enemies/ZombieAI.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ZombieAI)

ZombieAI* ZombieAI::Attacker = nullptr;
float ZombieAI::strafeSide = 1.0f;

void ZombieAI::Read(engine::Fields& f) {
  f.field("zombieType", zombieType)
      .field("gender", gender)
      .field("randomizeMaterial", randomizeMaterial)
      .ref("sRenderer", sRenderer);
}

void ZombieAI::Awake() {
  if (!sRenderer) sRenderer = GetComponentInChildren<engine::Renderer>(true);
}

void ZombieAI::Init(AIState startState) {
  isDead = false;
  startingState = startState;
  state = startState;
}

void ZombieAI::OnDespawned() {
  // A stunned enemy sent back to the pool must not bring its marker back on its next spawn.
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

void ZombieAI::OnDestroy() {
  if (world().tearingDown()) return;
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

void ZombieAI::SetToAttack() {
  if (isDead) return;
  state = AIState::Attacking;
}

const std::string& ZombieAI::id() const { return gameObject().name(); }

void ZombieAI::AlterStrafe() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  strafeSide = w->random().Range(0, 2) == 0 ? -1.0f : 1.0f;
}

}  // namespace vorlane
