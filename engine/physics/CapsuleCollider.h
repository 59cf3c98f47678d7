#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule of total `height` (caps included) and `radius` around `center`, along the local
// axis `direction` (0 x, 1 y, 2 z). A height below twice the radius is a sphere.
class CapsuleCollider : public Collider {
  VORLANE_COMPONENT(CapsuleCollider)

 public:
  CapsuleCollider() { WatchShape(&radius, 3); }  // radius, height and direction
  void Read(Fields& f) override;

  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Quat ShapeRotation() const override;
  Bounds LocalBounds(Vec3 scale) const override;
  Vec3 LocalClosestPoint(Vec3 localPoint, Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  int Axis() const;
  // World radius and the half length of the core segment for this scale.
  void Dimensions(Vec3 scale, float& r, float& halfSegment) const;
};

}  // namespace engine
