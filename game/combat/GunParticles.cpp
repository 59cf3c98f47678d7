/*
 * Drives the particle emitters under one object as a group. Start gathers them and stops them;
 * from then on ChangeState plays or stops them together, while Emit throws a burst from each
 * without touching that on/off state.
 */
#include "game/combat/GunParticles.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GunParticles)

void GunParticles::Read(engine::Fields& f) {
  f.field("randomEmission", randomEmission)
      .field("minEmission", minEmission)
      .field("maxEmission", maxEmission);
}

void GunParticles::Awake() {
  xform_ = &transform();
}

void GunParticles::Start() {
  CollectEmitters();
}

void GunParticles::CollectEmitters() {
  emitters.clear();
  for (engine::ParticleSystem* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    emitters.emplace_back(p);
  // Stopped whatever the state read before, so a pooled group starts quiet.
  cState = true;
  ChangeState(false);
}

void GunParticles::ChangeState(bool on) {
  // A repeated call ends here without reaching the emitters, which is why CollectEmitters sets
  // cState to true before it asks for false.
  if (on == cState) return;
  cState = on;
  for (auto& e : emitters) {
    if (!e) continue;
    if (on) e->Play(false);
    else e->Stop(false);
  }
}

void GunParticles::Emit() {
  for (auto& e : emitters) {
    if (!e) continue;
    const int n = randomEmission ? world().random().Range(minEmission, maxEmission) : maxEmission;
    e->Emit(n);
  }
}

}  // namespace vorlane
