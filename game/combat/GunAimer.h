#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"
#include "game/player/ExecutionOrder.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vorlane {

// Turns a gun toward a target in the ordered animation pass: about the hand when the arms
// carry the gun (after the arm IK), else about the upper body (before it). It waits until a
// gun is handed to it.
class GunAimer : public ExecutionOrderBehaviour {
  VORLANE_COMPONENT(GunAimer)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void OnAnimatorIKCustom(int layerIndex) override;
  void LateUpdateCustom() override {}

  void InitGun(engine::GameObject* gunObject);
  void Enable(bool enable);
  void SetAimAdjustment(float adjust);
  void SetTarget(engine::Transform* target) { aimTarget = target; }
  static float HorizontalAngle(engine::Vec3 direction);

  engine::Transform* pivot() const { return pivot_.Get(); }
  engine::Transform* aimedGun() const { return gun_.Get(); }
  bool initialised() const { return initialised_; }
  engine::Vec3 aimDirection() const { return aimDirection_; }

  bool armControlled = false;
  engine::Ref<engine::Transform> upperBodyNode;
  engine::Ref<engine::Transform> handNode;
  engine::Ref<engine::Transform> gunNode;
  engine::Ref<engine::Transform> aimTarget;
  float adjustment = 1.0f;
  engine::Vec3 calibration{0.0f};
  bool DEBUG = false;
  bool disabled = false;

 private:
  engine::Ref<engine::Transform> pivot_;
  engine::Ref<engine::Transform> gun_;
  engine::Vec3 aimDirection_{0.0f};
  bool initialised_ = false;
};

// Marks what the player aims at: the marker's node, and how far it lies from the player.
class AimTarget : public engine::Component {
  VORLANE_COMPONENT(AimTarget)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;

  engine::Vec3 target() const;
  engine::Transform* xform() const { return targetTransform.Get(); }
  // From the player to the marker.
  engine::Vec3 targetVector() const;
  float distToTarget() const;
  // The player's node, shared by all markers.
  static engine::Transform* player();

  engine::Ref<engine::Transform> targetTransform;
};

}  // namespace vorlane
