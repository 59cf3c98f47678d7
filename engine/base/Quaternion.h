#pragma once

#include <cmath>

#include "engine/base/Vec.h"

namespace engine {

// Rotations in the game's convention: left-handed, y up, +z forward, x right. A positive angle
// about +y turns +z toward +x; a positive angle about +x turns +z toward -y (pitches down);
// a positive angle about +z turns +x toward +y. These are the standard component formulas, so
// GLM's quaternion products and q * v give the right numbers; GLM's Euler and look-at helpers
// use other conventions and are not used.

// Euler angles in degrees, applied z first, then x, then y: R = Ry * Rx * Rz.
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// The inverse of Euler, each angle in [0, 360); pitch -10 reads 350.
Vec3 EulerAngles(Quat q);

// Identity for a zero axis.
Quat AngleAxis(float degrees, Vec3 axis);
// +z along forward, +y as close to up as it can be. Zero forward gives identity; forward
// parallel to up turns +z onto forward by the shortest arc.
Quat LookRotation(Vec3 forward, Vec3 up = vec3::up);
// Shortest arc from one direction to another; identity for a zero input; any perpendicular axis
// when they are opposite.
Quat FromToRotation(Vec3 from, Vec3 to);

Quat Slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Normalised linear blend along the shorter way, t clamped to [0, 1].
Quat Lerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle in degrees between two rotations, in [0, 180].
float Angle(Quat a, Quat b);

// The small ones are called per object every frame: defined here so they inline.
namespace detail {
inline float QuatDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
}  // namespace detail

inline Quat Inverse(Quat q) {
  float n = detail::QuatDot(q, q);
  if (n < 1e-20f) return kIdentity;
  return Quat(q.w / n, -q.x / n, -q.y / n, -q.z / n);
}

// Identity for a zero quaternion.
inline Quat Normalize(Quat q) {
  float n = std::sqrt(detail::QuatDot(q, q));
  if (n < 1e-10f) return kIdentity;
  return Quat(q.w / n, q.x / n, q.y / n, q.z / n);
}

inline Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

}  // namespace engine
