/*
 * Times two events with one clock: delayTime counts down past zero, starting the emitter at zero
 * and the fall of its rates at minus delayPlusTime. Start must come first, as it stores the rates
 * that the ramp scales.
 */
#include "game/fx/RampDownParticle.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RampDownParticle)

void RampDownParticle::Read(engine::Fields& f) {
  f.field("delayTime", delayTime).field("delayPlusTime", delayPlusTime).field("rampDownTime", rampDownTime);
}

void RampDownParticle::Start() {
  system = GetComponent<engine::ParticleSystem>();
  if (system) {
    origMinEmission = system->rateMin;
    origMaxEmission = system->rateMax;
  }
}

void RampDownParticle::SetRate(float multiplier) {
  if (system) system->rateMultiplier = multiplier;
}

void RampDownParticle::Update() {
  const float dt = world().time().deltaTime();
  if (delayTime + delayPlusTime > 0.0f) delayTime -= dt;
  if (system && delayTime <= 0.0f && !system->isEmitting()) system->Play(true);
  // With delayTime 1 and delayPlusTime 2, the emitter starts after 1 s and this begins after 3 s,
  // when delayTime reaches -2.
  if (delayTime + delayPlusTime <= 0.0f) {
    if (system) {
      // Worked out from the stored rates each time, so the scaling does not compound from frame to
      // frame.
      system->rateMin = origMinEmission * rampDownTime;
      system->rateMax = origMaxEmission * rampDownTime;
    }
    rampDownTime = std::max(0.0f, rampDownTime - dt);
  }
}

}  // namespace vorlane
