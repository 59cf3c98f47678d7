#include "game/enemies/ZombieAI.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ZombieAI)

void ZombieAI::Read(engine::Fields& f) {
  f.field("name", name);
}

void ZombieAI::OnDespawned() {
  // A stunned enemy sent back to the pool must not bring its marker back on its next spawn.
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

void ZombieAI::OnDestroy() {
  if (world().tearingDown()) return;
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

}  // namespace vorlane
