#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, aligned with its transform.
class BoxCollider : public Collider {
  VORLANE_COMPONENT(BoxCollider)

 public:
  void Read(Fields& f) override;

  Vec3 size{1.0f};

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  ShapeKey Key() const override;
  bool KeyIs(const ShapeKey& key) const override;
  Bounds LocalBounds(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
