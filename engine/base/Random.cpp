/*
 * Turns raw 32-bit mt19937 output into whole numbers, reals, points and rotations. Real-number
 * draws look at the scripted queue first, and the point and rotation functions are built on them,
 * so a script steers those too; whole-number Range reads the engine directly. The point functions
 * redraw until a point fits, so the amount of engine output they use varies from call to call.
 */
#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps the draw unbiased: only the whole multiples of span below 2^32 are used.
  std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
  // With a span of 10 the limit is 4294967290, so the top six raw values are redrawn; keeping them
  // would favour the remainders 0 to 5.
  std::uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw % span));
}

void Random::Script(std::vector<float> draws) {
  script_.assign(draws.begin(), draws.end());
  scripting_ = true;
  overdrawn_ = 0;
}

void Random::EndScript() {
  script_.clear();
  scripting_ = false;
}

bool Random::Scripted(float& out) {
  if (!scripting_) return false;
  if (script_.empty()) {
    ++overdrawn_;
    return false;
  }
  out = script_.front();
  script_.pop_front();
  return true;
}

float Random::value() {
  if (float s = 0.0f; Scripted(s)) return s;
  // The largest raw value divides to exactly 1, which is why 1 is included.
  return static_cast<float>(engine_() / 4294967295.0);
}

float Random::Range(float a, float b) {
  // A scripted number is returned unscaled, so a script for this call holds the final value, not a
  // fraction.
  if (float s = 0.0f; Scripted(s)) return s;
  float t = value();
  if (t >= 1.0f) return b;
  float r = a + (b - a) * t;
  // Rounding must not step outside the ends.
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the corners of the cube are dropped, since scaling them inward would crowd the
    // diagonals. A scripted point outside the sphere is dropped too, and three more numbers are
    // taken.
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float sqr = p.x * p.x + p.y * p.y + p.z * p.z;
    // Points within 0.001 of the centre are redrawn: their length is too small, or zero, to divide
    // by.
    if (sqr > 1e-6f) return p / std::sqrt(sqr);
  }
}

Quat Random::rotation() {
  // Shoemake's method: uniform over the rotations.
  float u1 = value(), u2 = value() * 2.0f * mathf::PI, u3 = value() * 2.0f * mathf::PI;
  // The squares of a and b sum to 1, so the quaternion comes out at unit length without
  // normalising.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3));
}

}  // namespace engine
