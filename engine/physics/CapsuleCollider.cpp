/*
 * Reduces radius, height and scale to a world radius and a half segment in one place, from which
 * the shape, bounds, closest point and volume are derived. The Bullet shape is built along y, so
 * it matches the bounds only together with ShapeRotation.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cstring>

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Read(Fields& f) {
  Collider::Read(f);
  f.field("radius", radius).field("height", height).field("direction", direction);
  if (direction < 0 || direction > 2) f.Error("direction", "expected 0 (x), 1 (y) or 2 (z)");
}

int CapsuleCollider::Axis() const {
  // A direction that Read has reported as an error falls back to y, so indexing by axis stays in
  // range.
  return direction >= 0 && direction <= 2 ? direction : 1;
}

// The larger of the two cross scales sets the radius. Radius 0.5 and height 2 along y give r 1 and
// no segment at scale (2, 1, 1), which is a sphere.
void CapsuleCollider::Dimensions(Vec3 scale, float& r, float& halfSegment) const {
  const int a = Axis();
  const float along = scale[a];
  const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  r = std::abs(radius) * across;
  const float half = std::abs(height) * along * 0.5f;
  halfSegment = std::max(0.0f, half - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
  float r = 0.0f, hs = 0.0f;
  Dimensions(scale, r, hs);
  // Bullet's capsule lies along its y axis; ShapeRotation turns it onto `direction`.
  return std::make_unique<btCapsuleShape>(r, hs * 2.0f);
}

Quat CapsuleCollider::ShapeRotation() const {
  switch (Axis()) {
    case 0:
      return AngleAxis(-90.0f, vec3::forward);  // y onto x
    case 2:
      return AngleAxis(90.0f, vec3::right);  // y onto z
    default:
      return kIdentity;
  }
}

Bounds CapsuleCollider::LocalBounds(Vec3 scale) const {
  float r = 0.0f, hs = 0.0f;
  Dimensions(scale, r, hs);
  Vec3 e(r);
  e[Axis()] += hs;
  return Bounds{center * scale, e};
}

Vec3 CapsuleCollider::LocalClosestPoint(Vec3 p, Vec3 scale) const {
  float r = 0.0f, hs = 0.0f;
  Dimensions(scale, r, hs);
  const Vec3 c = center * scale;
  Vec3 axis(0.0f);
  axis[Axis()] = 1.0f;
  const float t = mathf::Clamp(Dot(p - c, axis), -hs, hs);
  const Vec3 onSegment = c + axis * t;
  const Vec3 d = p - onSegment;
  const float len = Magnitude(d);
  // A point inside or on the surface is its own closest point; others are pulled back to distance
  // r from the segment.
  if (len <= r) return p;
  return onSegment + d * (r / len);
}

float CapsuleCollider::Volume(Vec3 scale) const {
  float r = 0.0f, hs = 0.0f;
  Dimensions(scale, r, hs);
  // A cylinder plus the two caps as one sphere: r 0.5 and hs 0.5 give about 1.31.
  return 3.14159265f * r * r * (hs * 2.0f + r * 4.0f / 3.0f);
}

}  // namespace engine
