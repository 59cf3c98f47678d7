/*
 * Steps the particle systems by the unscaled frame time, once in OnEnable and then on each Update.
 * The list is gathered once in Awake, so a system added to the object later is not stepped.
 */
#include "game/fx/ParticleSystemNoTimeScale.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ParticleSystemNoTimeScale)

void ParticleSystemNoTimeScale::Awake() {
  for (engine::ParticleSystem* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    particleSystems.emplace_back(p);
}

void ParticleSystemNoTimeScale::OnEnable() {
  const float dt = world().time().unscaledDeltaTime();
  for (auto& p : particleSystems)
    if (p) p->Simulate(dt, false, true);
}

void ParticleSystemNoTimeScale::Update() {
  const float dt = world().time().unscaledDeltaTime();
  for (auto& p : particleSystems)
    if (p) p->Simulate(dt, false, false);
}

}  // namespace vorlane
