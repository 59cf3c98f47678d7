/*
 * Turns a box's full size and its scale into half extents, which the Bullet shape and the local
 * bounds share so that the two agree. A negative size counts by its absolute value, while the sign
 * of the scale is kept.
 */
#include "engine/physics/BoxCollider.h"

#include <cstring>

#include <btBulletCollisionCommon.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/BulletMath.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Read(Fields& f) {
  Collider::Read(f);
  f.field("size", size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
  auto shape = std::make_unique<btBoxShape>(bt::ToBt(glm::abs(size) * scale * 0.5f));
  // Bullet keeps the margin inside a box; very thin boxes need a thinner one.
  const float smallest =
      std::min({shape->getHalfExtentsWithMargin().x(), shape->getHalfExtentsWithMargin().y(),
                shape->getHalfExtentsWithMargin().z()});
  // A half extent of 0.02 gets a margin of 0.01; setMargin shrinks the core to match, so the outer
  // size stays.
  if (smallest < 0.04f) shape->setMargin(std::max(0.0f, smallest * 0.5f));
  return shape;
}

Bounds BoxCollider::LocalBounds(Vec3 scale) const {
  return Bounds{center * scale, glm::abs(size) * scale * 0.5f};
}

float BoxCollider::Volume(Vec3 scale) const {
  const Vec3 s = glm::abs(size) * scale;
  return s.x * s.y * s.z;
}

}  // namespace engine
