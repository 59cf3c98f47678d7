#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center`; the largest axis of the scale scales the radius.
class SphereCollider : public Collider {
  VORLANE_COMPONENT(SphereCollider)

 public:
  SphereCollider() { WatchShape(&radius, 1); }
  void Read(Fields& f) override;

  float radius = 0.5f;

  // The radius in world units.
  float worldRadius() const;

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds(Vec3 scale) const override;
  Vec3 LocalClosestPoint(Vec3 localPoint, Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
