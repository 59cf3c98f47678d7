#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace vorlane {

class ZombieAI;

// The sphere around an enemy that wakes it when the player's body or the player's noise
// enters. The physics layers let only those two reach it.
class DetectionRadius : public engine::Component {
  VORLANE_COMPONENT(DetectionRadius)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void Enable(bool on);
  // Radius `r`, centred at the authored offset or on the enemy's own origin.
  void SetDetectionRange(float r, bool offsetDetection);
  float radius() const;

  engine::Ref<ZombieAI> ai;
  engine::Ref<engine::SphereCollider> detectionCollider;
  engine::Vec3 defaultDetectionOffset{0.0f};
};

// The sphere an enemy that has spotted the player switches on: every enemy body that enters
// it is alerted too.
class AlertRadius : public engine::Component {
  VORLANE_COMPONENT(AlertRadius)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void AlertSpotted(engine::Transform* t);
  void Enable(bool on);

  float range = 3.5f;
  engine::Ref<engine::SphereCollider> alertCollider;
};

// The brain of the enemy a collider belongs to: on its object or a parent. Null for colliders
// tagged "enemy" without one (heads and other hit surfaces carry the tag too).
ZombieAI* BrainOf(engine::Collider& other);

}  // namespace vorlane
