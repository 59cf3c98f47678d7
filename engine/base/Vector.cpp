/*
 * Computes angles, projections, limited steps, spherical blends and damped motion for 3D vectors.
 * Slerp and RotateTowards share one scheme: split each vector into length and unit direction, turn
 * the direction about the cross product of the two, then put a separately blended length back.
 * Lengths are tested before they are divided by, so short vectors take a fallback path. Nothing is
 * stored between calls; SmoothDamp carries its velocity in the caller's variable.
 */
#include "engine/base/Vector.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"

namespace engine {

namespace {

constexpr float NORMALIZE_MIN = detail::kNormalizeMin;

// Steps without overshoot: 5 toward 2 with a maxDelta of 1 gives 4, with 10 gives 2. A negative
// maxDelta moves away from the target.
float ClampedMove(float from, float to, float maxDelta) {
  float delta = to - from;
  if (delta > 0.0f) return from + std::min(delta, maxDelta);
  return from - std::min(-delta, maxDelta);
}

// Some unit vector perpendicular to the unit vector n.
Vec3 AnyPerpendicular(Vec3 n) {
  // The cross product with +x vanishes when n lies along x; +z is then certain to be far from
  // parallel.
  Vec3 p = Cross(n, vec3::right);
  if (SqrMagnitude(p) < 1e-6f) p = Cross(n, vec3::forward);
  return Normalize(p);
}

}  // namespace

float Angle(Vec3 from, Vec3 to) {
  // atan2 of |cross| and dot keeps small angles accurate where acos would not.
  double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
  double sqrA = ax * ax + ay * ay + az * az;
  double sqrB = bx * bx + by * by + bz * bz;
  // The product of the two lengths is tested, so one tiny vector can be made up for by a long one.
  if (std::sqrt(sqrA * sqrB) < 1e-15) return 0.0f;
  double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
  double cosine = ax * bx + ay * by + az * bz;
  return static_cast<float>(std::atan2(sine, cosine) * 57.29577951308232);
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float angle = Angle(from, to);
  // A zero dot product, as for parallel or opposite vectors, keeps the angle positive. From +z to
  // +x about +y gives +90.
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
  float sqr = SqrMagnitude(onNormal);
  if (sqr < mathf::EPSILON) return vec3::zero;
  // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives 6
  // / 4 = 1.5 times it, which is (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
  return v - Project(v, planeNormal);
}

void OrthoNormalize(Vec3& normal, Vec3& tangent) {
  normal = Normalize(normal);
  if (normal == vec3::zero) normal = vec3::forward;
  // Removing the part along normal leaves a perpendicular rest, but only because normal already
  // has unit length here.
  Vec3 t = Normalize(tangent - normal * Dot(tangent, normal));
  tangent = t == vec3::zero ? AnyPerpendicular(normal) : t;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sqr = SqrMagnitude(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 to = target - current;
  float sqr = SqrMagnitude(to);
  // The zero test guards the division below. A negative maxDelta skips the arrival test and steps
  // away from the target.
  if (sqr == 0.0f || (maxDelta >= 0.0f && sqr <= maxDelta * maxDelta)) return target;
  return current + to / std::sqrt(sqr) * maxDelta;
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = mathf::Clamp01(t);
  float lengthA = Magnitude(a);
  float lengthB = Magnitude(b);
  if (lengthA <= NORMALIZE_MIN || lengthB <= NORMALIZE_MIN) return LerpUnclamped(a, b, t);
  Vec3 da = a / lengthA;
  Vec3 db = b / lengthB;
  float angle = Angle(da, db) * mathf::DEG_2_RAD;
  Vec3 axis = Cross(da, db);
  // The sine is below 1e-6, so the cross product gives no usable axis; the dot product tells the
  // same direction from the opposite one.
  if (SqrMagnitude(axis) < 1e-12f) {
    if (Dot(da, db) > 0.0f)
      return Normalize(LerpUnclamped(da, db, t)) * mathf::LerpUnclamped(lengthA, lengthB, t);
    axis = AnyPerpendicular(da);
  }
  // From +z of length 1 to +x of length 3, t = 0.5 turns 45 degrees and gives length 2.
  Vec3 dir = Rotate(AngleAxis(angle * t * mathf::RAD_2_DEG, axis), da);
  return dir * mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta) {
  float lengthA = Magnitude(current);
  float lengthB = Magnitude(target);
  if (lengthA <= NORMALIZE_MIN || lengthB <= NORMALIZE_MIN)
    return MoveTowards(current, target, maxMagnitudeDelta);
  Vec3 da = current / lengthA;
  Vec3 db = target / lengthB;
  float angle = Angle(da, db) * mathf::DEG_2_RAD;
  Vec3 axis = Cross(da, db);
  if (SqrMagnitude(axis) < 1e-12f) {
    if (Dot(da, db) > 0.0f) return MoveTowards(current, target, maxMagnitudeDelta);
    axis = AnyPerpendicular(da);
  }
  // Capping at the full angle prevents overshoot. There is no lower cap, so a negative maxRadians
  // turns away from target.
  float turn = std::min(maxRadians, angle);
  Vec3 dir = Rotate(AngleAxis(turn * mathf::RAD_2_DEG, axis), da);
  return dir * ClampedMove(lengthA, lengthB, maxMagnitudeDelta);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  // A paused frame: the step below would divide by zero.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: x = 0.2 gives about 0.819.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 originalTarget = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  // The working target moves with the clamped change, so a distant goal can't pull harder than
  // maxSpeed allows.
  target = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vec3 output = target + (change + temp) * e;
  // A positive product means the step went past the real target; it stops there and drops the
  // velocity so that it doesn't swing back.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = vec3::zero;
  }
  return output;
}

Vec3 Reflect(Vec3 direction, Vec3 normal) {
  // Needs a unit normal; another length would scale the correction by its square.
  return direction - 2.0f * Dot(normal, direction) * normal;
}

float HorizontalAngle(Vec3 d) {
  return std::atan2(d.x, d.z) * mathf::RAD_2_DEG;
}

}  // namespace engine
