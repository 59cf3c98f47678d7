#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"
#include "game/core/GunType.h"
#include "game/player/ExecutionOrder.h"

namespace engine {
class GameObject;
class Log;
class Transform;
}  // namespace engine

namespace vorlane {

// One arm the arm IK solves: its three bones and, worked out when the IK is created, where the
// wrist sits relative to the gun in the aim poses.
struct AimArm {
  engine::Ref<engine::Transform> shoulder;
  engine::Ref<engine::Transform> elbow;
  engine::Ref<engine::Transform> wrist;
  engine::Mat4 handRelativeToGun{1.0f};
  engine::Mat4 handRelativeToRifle{1.0f};

  void Read(engine::Fields& f);
};

// Solves a chain of bones to reach a world point.
class IKSolver {
 public:
  virtual ~IKSolver() = default;
  // False (after a warning) when no sound rotation was found and the chain was left alone.
  virtual bool Solve(engine::Transform* const* bones, int count, engine::Vec3 target) = 0;
};

// The analytic two-bone solve of an upper bone, a middle joint and an end (shoulder, elbow,
// wrist): the middle joint bends toward the side it already bends to.
class IK1JointAnalytic : public IKSolver {
 public:
  explicit IK1JointAnalytic(engine::Log* log = nullptr) : log_(log) {}
  bool Solve(engine::Transform* const* bones, int count, engine::Vec3 target) override;
  // Where the middle joint goes for a goal: d held between 1.001 × |upper − lower| and
  // 0.999 × (upper + lower).
  static engine::Vec3 FindKnee(engine::Vec3 start, engine::Vec3 goal, float upper, float lower,
                               engine::Vec3 bendDir);

 private:
  engine::Log* log_;
};

// Arm inverse kinematics in the ordered animation pass: the hands follow the gun node in the
// aim pose of the gun's kind, and the gun tilts toward the aim target. It prepares its poses
// when created and then waits, switched off, for an adjustment request.
class ArmIK : public ExecutionOrderBehaviour {
  VORLANE_COMPONENT(ArmIK)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnAnimatorIKCustom(int layerIndex) override;
  void LateUpdateCustom() override {}

  void InitGun(engine::GameObject* gun) { gunObject_ = gun; }
  void SelectTarget(engine::Transform* target) { aimTarget = target; }
  void DeselectTarget() { aimTarget = defaultAimTransform; }
  void ActivateIK(bool activate) { deactivate = !activate; }
  void SetIKAdjustment(float adjust) { adjustmentRequest_ = adjust > 0.0f ? adjust : 0.0f; }
  float GetAdjustment() const { return adjustment; }
  void ChangeWeapon(engine::Vec3 offset, GunType gunType);
  void RevertNode();
  engine::Vec3 GetTargetRotation();
  static float HorizontalAngle(engine::Vec3 direction);

  bool twoPoses() const { return twoPoses_; }
  engine::Vec3 defaultGunNode() const { return defaultGunNode_; }

  // Clips of the clip table "legacy", in the set poseSet.
  std::string poseSet;
  std::string defaultAimPose;
  std::string rifleAimPose;
  engine::Ref<engine::Transform> defaultAimTransform;
  engine::Ref<engine::Transform> aimWeapon;
  engine::Ref<engine::Transform> handNode;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::Transform> aimTarget;
  std::vector<AimArm> arms;
  bool deactivate = true;
  float adjustment = 0.0f;
  GunType weaponType = GunType::None;
  float gunDeltaAngle = 0.0f;
  engine::Quat adjustmentAngle{1.0f, 0.0f, 0.0f, 0.0f};

 private:
  // Poses the character with the clip at its start; false when there is no such clip.
  bool SamplePose(const std::string& clip);

  bool twoPoses_ = false;
  float adjustmentRequest_ = 0.0f;
  engine::Vec3 defaultGunNode_{0.0f};
  engine::Ref<engine::GameObject> gunObject_;
};

}  // namespace vorlane
