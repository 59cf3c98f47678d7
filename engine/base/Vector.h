#pragma once

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Vec.h"

namespace engine {

// Vector helpers with the original engine's semantics. Nothing here gives NaN for zero input:
// normalising or measuring a (near-)zero vector gives zero.

// The small ones are called per object every frame: defined here so they inline.
namespace detail {
inline constexpr float kNormalizeMin = 1e-5f;
}  // namespace detail

inline float Magnitude(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float SqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
// Zero below a length of 1e-5.
inline Vec3 Normalize(Vec3 v) {
  float m = Magnitude(v);
  return m > detail::kNormalizeMin ? v / m : vec3::zero;
}
inline float Distance(Vec3 a, Vec3 b) { return Magnitude(a - b); }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return a * b; }

inline float Magnitude(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float SqrMagnitude(Vec2 v) { return v.x * v.x + v.y * v.y; }
inline Vec2 Normalize(Vec2 v) {
  float m = Magnitude(v);
  return m > detail::kNormalizeMin ? v / m : Vec2(0.0f);
}
inline float Distance(Vec2 a, Vec2 b) { return Magnitude(a - b); }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {  // t clamped to [0, 1]
  return LerpUnclamped(a, b, mathf::Clamp01(t));
}

// Unsigned angle in degrees, 0 when either vector is (almost) zero.
float Angle(Vec3 from, Vec3 to);
// Angle(from, to), negative when axis . (from x to) < 0. No projection onto the plane.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
// normal normalised; tangent made perpendicular to it and normalised (any perpendicular when
// the two are parallel).
void OrthoNormalize(Vec3& normal, Vec3& tangent);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {  // t clamped to [0, 1]
  return LerpUnclamped(a, b, mathf::Clamp01(t));
}
// Direction slerped and length lerped; t clamped. A zero end falls back to a linear blend.
Vec3 Slerp(Vec3 a, Vec3 b, float t);
// Turns current toward target by at most maxRadians and changes its length by at most
// maxMagnitudeDelta.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta);
// Per-axis critically damped step (see mathf::SmoothDamp); the change is clamped in length to
// maxSpeed * smoothTime. A zero step returns current and leaves velocity alone.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);
Vec3 Reflect(Vec3 direction, Vec3 normal);
// Heading in degrees: atan2(d.x, d.z), 0 along +z, 90 along +x.
float HorizontalAngle(Vec3 d);

}  // namespace engine
