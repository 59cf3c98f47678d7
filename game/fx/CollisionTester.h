#pragma once

#include <functional>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine

namespace vorlane {

// A pooled box that tests whether an enemy's ranged attack reaches its target: every 0.05 s
// it compares its bounds with the target collider's, calls back on contact and goes back to
// the pool on contact (when asked) or once its life is used up.
class CollisionTester : public engine::Component {
  VORLANE_COMPONENT(CollisionTester)

 public:
  using OnCollisionDelegate = std::function<void()>;
  static constexpr float DEFAULT_LIFESPAN = 0.01f;

  void Awake() override;
  void OnDespawned() override;

  void Init(engine::Vec3 size, OnCollisionDelegate callback);
  void Init(engine::Vec3 size, engine::GameObject* target, OnCollisionDelegate callback);
  void Init(engine::Vec3 size, engine::GameObject* target, float lifeSpan, OnCollisionDelegate callback);
  void Init(engine::Vec3 size, engine::GameObject* target, float lifeSpan,
            bool stopTestingUponCollision, OnCollisionDelegate callback);
  void Despawn();

  engine::Ref<engine::GameObject> testTarget;
  OnCollisionDelegate collisionDelegate;
  bool despawnOnCollision = true;
  float life = 0.0f;

 private:
  engine::Routine Test();

  engine::Ref<engine::Transform> xform_;
  engine::Ref<engine::BoxCollider> bCollider_;
};

}  // namespace vorlane
