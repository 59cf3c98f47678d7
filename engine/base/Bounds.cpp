/*
 * Does the arithmetic of a box stored as centre and half size. Growing to take in a point goes
 * through the corners, which SetMinMax turns back into centre and extents; the queries compare
 * against the same corners.
 */
#include "engine/base/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds Bounds::FromMinMax(Vec3 min, Vec3 max) {
  Bounds b;
  b.SetMinMax(min, max);
  return b;
}

void Bounds::SetMinMax(Vec3 min, Vec3 max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

void Bounds::Encapsulate(Vec3 point) {
  // A default box is a point at the origin, so the origin stays inside whatever is added.
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  Encapsulate(other.center - other.extents);
  Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
  // An amount of 2 moves each face out by 1.
  extents += Vec3(amount * 0.5f);
}

void Bounds::Expand(Vec3 amount) {
  extents += amount * 0.5f;
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
         hi.z >= olo.z;
}

Vec3 Bounds::ClosestPoint(Vec3 point) const {
  return glm::clamp(point, min(), max());
}

float Bounds::SqrDistance(Vec3 point) const {
  Vec3 d = point - ClosestPoint(point);
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace engine
