/*
 * Derives a sphere's Bullet shape, bounds, closest point and volume from one rule, |radius| times
 * the largest scale axis, so that they agree on its size.
 */
#include "engine/physics/SphereCollider.h"

#include <cstring>

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(SphereCollider)

namespace {
float MaxAxis(Vec3 s) {
  return std::max({s.x, s.y, s.z});
}
}  // namespace

void SphereCollider::Read(Fields& f) {
  Collider::Read(f);
  f.field("radius", radius);
}

// The axes lose their signs first because MaxAxis compares signed values: radius 0.5 at scale (-3,
// 1, 1) gives 1.5.
float SphereCollider::worldRadius() const {
  return std::abs(radius) * MaxAxis(glm::abs(transform().lossyScale()));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
  return std::make_unique<btSphereShape>(std::abs(radius) * MaxAxis(scale));
}

Bounds SphereCollider::LocalBounds(Vec3 scale) const {
  return Bounds{center * scale, Vec3(std::abs(radius) * MaxAxis(scale))};
}

Vec3 SphereCollider::LocalClosestPoint(Vec3 p, Vec3 scale) const {
  const Vec3 c = center * scale;
  const float r = std::abs(radius) * MaxAxis(scale);
  const Vec3 d = p - c;
  const float len = Magnitude(d);
  // A point inside is its own closest point. Past this test len exceeds r, so the division cannot
  // be by zero.
  if (len <= r) return p;
  return c + d * (r / len);
}

float SphereCollider::Volume(Vec3 scale) const {
  const float r = std::abs(radius) * MaxAxis(scale);
  return 4.18879f * r * r * r;
}

}  // namespace engine
