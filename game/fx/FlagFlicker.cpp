/*
 * Drives two wave settings of a flag's material with a repeating gust curve. Renew redraws the
 * gust's height and the calm before it at random, while Waves samples the curve at world time and
 * writes the result to the material. The two routines share only those two drawn values, and each
 * runs at its own interval.
 */
#include "game/fx/FlagFlicker.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/fx/EffectsRandom.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FlagFlicker)

namespace {

// Waits never shorter than this, so a zero interval cannot spin in one frame.
constexpr float MIN_WAIT = 0.01f;

}  // namespace

void FlagFlicker::Read(engine::Fields& f) {
  f.field("flickerInterval", flickerInterval)
      .field("minWaveAmount", minWaveAmount)
      .field("minWaveSpeed", minWaveSpeed)
      .field("maxWaveSpeed", maxWaveSpeed)
      .field("flickerAmount", flickerAmount)
      .field("maxWaveHoldTime", maxWaveHoldTime)
      .field("transitionSpeed", transitionSpeed)
      .field("updateInterval", updateInterval)
      .field("renewInterval", renewInterval)
      .field("randomOffset", randomOffset)
      .ref("flagRenderer", flagRenderer);
}

// With max 5, calm 1.5, hold 0.25 and ramp 0.1 the period is 1.95 s: t = 1.55 is halfway up and
// gives 2.5, t = 1.8 gives 5, and t = 1.9 is halfway down, 2.5 again.
float FlagFlicker::PingPong(float t, float max, float calm, float hold, float ramp) {
  const float period = calm + hold + 2.0f * ramp;
  // Written as a negation so that a NaN period also ends here, before fmod.
  if (!(period > 0.0f)) return 0.0f;
  t = std::fmod(t, period);
  // fmod keeps the sign of t, so a negative time is moved up into the cycle.
  if (t < 0.0f) t += period;
  if (t < calm) return 0.0f;
  t -= calm;
  // A zero ramp never reaches this division, since t is at least 0 here.
  if (t < ramp) return max * t / ramp;
  t -= ramp;
  if (t < hold) return max;
  t -= hold;
  return ramp > 0.0f ? std::max(0.0f, max * (1.0f - t / ramp)) : 0.0f;
}

void FlagFlicker::Start() {
  if (engine::Renderer* r = flagRenderer.Get()) {
    r->material();
    flagMaterial = r->sharedMaterial();
  }
  deltaSpeed = maxWaveSpeed - minWaveSpeed;
  // Divisor that turns a gust into a share of the speed range. With the defaults it is 6, while a
  // drawn gust stays within about 5.5, so the speed peaks near 15.7, not 16.
  deltaWave = (randomOffset + 1.0f) * flickerAmount;
  StartRoutine(Renew(), "Renew");
  StartRoutine(Waves(), "Waves");
}

void FlagFlicker::OnDisable() {
  StopAllRoutines();
}

engine::Routine FlagFlicker::Renew() {
  auto& rnd = EffectsRandom::Of(world());
  while (enabled()) {
    randomMaxWave = rnd.Range(flickerAmount * 0.9f, flickerAmount * 1.1f);
    randomInterval =
        rnd.Range((1.0f - randomOffset) * flickerInterval, (1.0f + randomOffset) * flickerInterval);
    co_await engine::WaitForSeconds{std::max(renewInterval, MIN_WAIT)};
  }
}

engine::Routine FlagFlicker::Waves() {
  while (enabled()) {
    const float a = PingPong(world().time().time(), randomMaxWave, randomInterval, maxWaveHoldTime,
                             transitionSpeed);
    if (flagMaterial) {
      flagMaterial->SetFloat("_echoAmount", a + minWaveAmount);
      flagMaterial->SetFloat("_echoSpeed",
                             minWaveSpeed + (deltaWave != 0.0f ? a / deltaWave : 0.0f) * deltaSpeed);
    }
    co_await engine::WaitForSeconds{std::max(updateInterval, MIN_WAIT)};
  }
}

}  // namespace vorlane
