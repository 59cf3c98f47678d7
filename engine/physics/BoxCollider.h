#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, aligned with its transform.
class BoxCollider : public Collider {
  VORLANE_COMPONENT(BoxCollider)

 public:
  BoxCollider() { WatchShape(&size, 3); }
  void Read(Fields& f) override;

  Vec3 size{1.0f};

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
