#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace vorlane {

// The mark on the ground where a body died, a little larger or smaller each time it is used.
class DeathMark : public engine::Component {
  VORLANE_COMPONENT(DeathMark)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnSpawned() override;

  // Fades the whole mark out, then OnFaded returns it to the pool.
  void Fade();
  void OnFaded();

  float existDuration = 15.0f;
  float fadeDuration = 2.0f;
  engine::Vec2 minMaxRandomScale{0.85f, 1.1f};
  engine::Ref<engine::GameObject> spriteObject;
  engine::Color color() const { return color_; }

 private:
  engine::Color color_;
  // The sprite's scale as designed: each use scales from it, not from the last use.
  engine::Vec3 baseScale_{1.0f};
};

}  // namespace vorlane
