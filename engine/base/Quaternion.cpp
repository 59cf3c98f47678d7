#include "engine/base/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"

namespace engine {

namespace {

constexpr double RAD_TO_DEG_D = 57.29577951308232;

float WrapDegrees(double degrees) {
  if (degrees < 0.0) degrees += 360.0;
  float f = static_cast<float>(degrees) + 0.0f;  // + 0 turns -0 into 0
  return f >= 360.0f ? f - 360.0f : f;
}

float Dot(Quat a, Quat b) { return detail::QuatDot(a, b); }

// A turn about a unit axis. Most Euler angles have zero parts (a clock hand, a yaw): sin and
// cos of zero are exactly the zero itself and one, so those skip the call.
Quat TurnAbout(float degrees, Vec3 n) {
  float half = degrees * mathf::DEG_2_RAD * 0.5f;
  float s = half;
  float c = 1.0f;
  if (half != 0.0f) {
    s = std::sin(half);
    c = std::cos(half);
  }
  return Quat(c, n.x * s, n.y * s, n.z * s);
}

}  // namespace

Quat Euler(float x, float y, float z) {
  return TurnAbout(y, vec3::up) * TurnAbout(x, vec3::right) * TurnAbout(z, vec3::forward);
}

Quat Euler(Vec3 degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(Quat q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  double n = std::sqrt(w * w + x * x + y * y + z * z);
  if (n < 1e-12) return vec3::zero;
  w /= n;
  x /= n;
  y /= n;
  z /= n;
  // Entries of R = Ry * Rx * Rz, whose column 2 is (sy*cx, -sx, cy*cx) and row 1 is
  // (sz*cx, cz*cx, -sx).
  double r02 = 2.0 * (x * z + w * y);
  double r22 = 1.0 - 2.0 * (x * x + y * y);
  double r12 = 2.0 * (y * z - w * x);
  double r10 = 2.0 * (x * y + w * z);
  double r11 = 1.0 - 2.0 * (x * x + z * z);
  double cosX = std::sqrt(r10 * r10 + r11 * r11);
  double ex = std::atan2(-r12, cosX);
  double ey, ez;
  if (cosX > 1e-5) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Pitch at +-90: yaw and roll turn about the same axis; put it all in yaw.
    double r00 = 1.0 - 2.0 * (y * y + z * z);
    double r20 = 2.0 * (x * z - w * y);
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  }
  return {WrapDegrees(ex * RAD_TO_DEG_D), WrapDegrees(ey * RAD_TO_DEG_D),
          WrapDegrees(ez * RAD_TO_DEG_D)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalize(axis);
  if (n == vec3::zero) return kIdentity;
  return TurnAbout(degrees, n);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalize(forward);
  if (f == vec3::zero) return kIdentity;
  Vec3 right = Cross(up, f);
  float rightLength = Magnitude(right);
  if (rightLength < 1e-6f) return FromToRotation(vec3::forward, f);
  right /= rightLength;
  Vec3 u = Cross(f, right);
  return Normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalize(from);
  Vec3 b = Normalize(to);
  if (a == vec3::zero || b == vec3::zero) return kIdentity;
  float d = Dot(a, b);
  Vec3 c = Cross(a, b);
  if (d < 0.0f && SqrMagnitude(c) < 1e-12f) {
    // Opposite: a half turn about any axis perpendicular to from.
    Vec3 axis = Cross(a, vec3::right);
    if (SqrMagnitude(axis) < 1e-6f) axis = Cross(a, vec3::forward);
    axis = Normalize(axis);
    return Quat(0.0f, axis.x, axis.y, axis.z);
  }
  // Half-way quaternion; stays accurate close to a half turn because the cross term dominates.
  return Normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat Slerp(Quat a, Quat b, float t) {
  return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float cosine = Dot(a, b);
  if (cosine < 0.0f) {
    b = -b;
    cosine = -cosine;
  }
  if (cosine > 0.9995f) {
    return Normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                          a.z + (b.z - a.z) * t));
  }
  float angle = std::acos(std::min(cosine, 1.0f));
  float s = std::sin(angle);
  float wa = std::sin((1.0f - t) * angle) / s;
  float wb = std::sin(t * angle) / s;
  return Normalize(
      Quat(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z));
}

Quat Lerp(Quat a, Quat b, float t) {
  t = mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = -b;
  return Normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                        a.z + (b.z - a.z) * t));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(Quat a, Quat b) {
  // The relative rotation's half angle from atan2, accurate also for tiny angles.
  Quat r = Inverse(Normalize(a)) * Normalize(b);
  double vector = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
  double angle = 2.0 * std::atan2(vector, std::fabs(double(r.w))) * RAD_TO_DEG_D;
  return static_cast<float>(angle);
}

}  // namespace engine
