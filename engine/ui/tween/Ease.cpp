/*
 * Maps linear progress to eased progress with stateless formulas. Evaluate clamps t first, so the
 * formulas can count on 0..1, and they run from 0 to 1 but for rounding.
 */
#include "engine/ui/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;

// Four arcs of one parabola, each moved along and raised so that neighbours meet at 1. The second
// starts at 1/2.75 with 0.25 + 0.75 = 1, dips to 0.75 at 1.5/2.75 and climbs back to 1.
float Bounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * PI));
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::InExpo:
      // The power alone would give about 0.001 at t = 0, a visible jump off the start value.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InBack:
      // Dips below 0 first: t = 0.5 gives about -0.088, so users of the result must accept values
      // outside 0..1.
      return t * t * ((BACK + 1.0f) * t - BACK);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
    }
    case Ease::OutBounce:
      return Bounce(t);
    case Ease::OutElastic:
      // The formula would end at about 1.0005, so the ends are returned exactly.
      if (t <= 0.0f || t >= 1.0f) return t;
      return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * PI) / 0.3f) + 1.0f;
    case Ease::SmoothStep:
      return t * t * (3.0f - 2.0f * t);
  }
  return t;
}

}  // namespace engine
