/*
 * Registers a collider with its World's PhysicsWorld while it is enabled, and works out bounds and
 * nearest points from the transform's current pose. Both queries use a local frame that has the
 * scale applied but not the rotation or position, so a collider kind supplies only LocalBounds
 * and, where it has a closed form, LocalClosestPoint.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/data/Fields.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

Collider::Collider() : pairId_(GetInstanceID()) {}
Collider::~Collider() = default;

void Collider::Read(Fields& f) {
  f.field("isTrigger", isTrigger)
      .field("center", center)
      .field("friction", friction)
      .field("sharedMaterial", sharedMaterial);
}

void Collider::OnEnable() {
  world().System<PhysicsWorld>().AddCollider(*this);
}
void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this, true);
}
void Collider::OnDestroy() {
  if (physics_) physics_->RemoveCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (physics_) return body_;
  return nullptr;
}

Vec3 Collider::LocalClosestPoint(Vec3 localPoint, Vec3 scale) const {
  return LocalBounds(scale).ClosestPoint(localPoint);
}

namespace {
Vec3 AbsScale(const Transform& t) {
  return glm::abs(t.lossyScale());
}
}  // namespace

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const Bounds local = LocalBounds(AbsScale(t));
  const Quat r = t.rotation();
  const Vec3 p = t.position();
  Bounds out;
  out.center = p + Rotate(r, local.center);
  // Each world half-size sums the local ones weighted by the rotation's absolute entries: (2, 1,
  // 1) turned 90 degrees about z gives (1, 2, 1).
  const glm::mat3 m = glm::mat3_cast(r);
  for (int i = 0; i < 3; ++i) {
    float e = 0.0f;
    for (int k = 0; k < 3; ++k) e += std::abs(m[k][i]) * local.extents[k];
    out.extents[i] = e;
  }
  return out;
}

Vec3 Collider::ClosestPoint(Vec3 position) const {
  const Transform& t = transform();
  const Quat r = t.rotation();
  const Vec3 p = t.position();
  // Undoes rotation and position only; LocalClosestPoint expects the scale to stay in.
  const Vec3 local = Rotate(Inverse(r), position - p);
  return p + Rotate(r, LocalClosestPoint(local, AbsScale(t)));
}

}  // namespace engine
