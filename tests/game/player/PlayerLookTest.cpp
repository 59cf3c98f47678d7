#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "game/combat/ArmIK.h"
#include "game/combat/GunAimer.h"
#include "game/player/ExecutionOrder.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class PlayerLookTest : public testing::GunFixture {
 protected:
  engine::Animator& animator() { return *player().gameObject().GetComponent<engine::Animator>(); }
  // Runs `seconds` in frames of 0.05 s.
  void Run(float seconds) { Step(static_cast<int>(std::lround(seconds / 0.05f)), 0.05f); }
  static float Yaw(Vec3 v) { return std::atan2(v.x, v.z) * 57.29578f; }
};

TEST_F(PlayerLookTest, TheHeadWeightFadesOutOverASecondAndInOverHalfASecond) {
  ASSERT_TRUE(motion().headIkActive());
  Run(0.6f);
  ASSERT_FLOAT_EQ(motion().headIkWeight, 1.0f);
  motion().DisableLookAt();
  EXPECT_FALSE(motion().headIkActive());
  Run(0.5f);
  EXPECT_NEAR(motion().headIkWeight, 0.5f, 1e-3f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(motion().headIkWeight, 0.0f);
  // Disabling again starts nothing.
  motion().DisableLookAt();
  Run(0.1f);
  EXPECT_FLOAT_EQ(motion().headIkWeight, 0.0f);

  // In over 0.5 s; a second enable starts no second fade.
  motion().EnableLookAt();
  Run(0.25f);
  EXPECT_NEAR(motion().headIkWeight, 0.5f, 1e-3f);
  motion().EnableLookAt();
  Run(0.25f);
  EXPECT_FLOAT_EQ(motion().headIkWeight, 1.0f);
  // The animator gets the weight and the point in every pass.
  const Vec3 point = player().position() + Vec3(2.0f, 1.5f, 3.0f);
  motion().LookAt(point);
  Step(1, 0.05f);
  EXPECT_FLOAT_EQ(animator().lookAt().weight, 1.0f);
  EXPECT_EQ(animator().lookAt().position, point);
}

TEST_F(PlayerLookTest, AFadeInSoonAfterAFadeOutEndsWithTheHeadOn) {
  Run(0.6f);
  motion().DisableLookAt();
  Run(0.3f);
  const float at = motion().headIkWeight;
  EXPECT_NEAR(at, 0.7f, 1e-3f);
  motion().LookAhead();
  Run(0.25f);
  // From where the weight stood, not from 0 or from 1.
  EXPECT_NEAR(motion().headIkWeight, at + 0.5f * (1.0f - at), 1e-3f);
  Run(1.5f);
  EXPECT_FLOAT_EQ(motion().headIkWeight, 1.0f);
  EXPECT_TRUE(motion().headIkActive());
}

TEST_F(PlayerLookTest, WhileIdlingNeitherTheHandsNorTheHeadAreDriven) {
  Equip(OLD_HEATER, 30);
  Run(0.2f);
  EXPECT_GT(animator().lookAt().weight, 0.0f);
  // Idling starts after the idle time without input, and turns the look-at off.
  Run(motion().idleTime + 0.5f);
  ASSERT_TRUE(motion().idling());
  EXPECT_FALSE(motion().headIkActive());
  Step(1, 0.05f);
  EXPECT_FLOAT_EQ(animator().lookAt().weight, 0.0f);
  EXPECT_FLOAT_EQ(animator().GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0.0f);
}

TEST_F(PlayerLookTest, TheHandsReachForTheGunsHandNodesAtTheArmWeight) {
  Equip(OLD_HEATER, 30);
  input().SetStick("fireStick", {0.0f, 0.5f});
  Run(1.0f);
  ASSERT_TRUE(motion().aiming());
  ASSERT_GT(motion().iKWeight, 0.0f);
  engine::Transform* gunLeft = gm().gunObject->transform().Find("LeftHand");
  ASSERT_NE(gunLeft, nullptr);
  ASSERT_NE(motion().lHandTarget(), nullptr);
  EXPECT_LT(engine::Distance(motion().lHandTarget()->position(), gunLeft->position()), 1e-4f);
  using engine::AvatarIKGoal;
  EXPECT_FLOAT_EQ(animator().GetIKPositionWeight(AvatarIKGoal::LeftHand), motion().iKWeight);
  EXPECT_FLOAT_EQ(animator().GetIKRotationWeight(AvatarIKGoal::RightHand), motion().iKWeight);
  EXPECT_LT(engine::Distance(animator().GetIKPosition(AvatarIKGoal::LeftHand),
                             motion().lHandTarget()->position()),
            1e-4f);
  // Reloading takes the hands off.
  motion().reloading = true;
  Step(1, 0.05f);
  EXPECT_FLOAT_EQ(animator().GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

TEST_F(PlayerLookTest, TheArmRigIsPlacedForTheGunAndSwingsTheGunOntoTheAimPoint) {
  Equip(OLD_HEATER, 30);
  Run(0.2f);
  // Placed 0.1 s after the set-up: the pivot at the gun's offset from the chest, the aim node
  // 0.1 in front of it.
  const Vec3 offset = gm().pistolNodeOffset;
  const Vec3 chest = player().InverseTransformPoint(motion().chest()->position());
  const Vec3 pivot = player().InverseTransformPoint(motion().iKPivotTransform->position());
  EXPECT_LT(engine::Distance(pivot, chest + offset), 1e-3f);
  EXPECT_LT(engine::Distance(motion().iKPivotTransform->localPosition() + Vec3(0.0f, 0.0f, 0.1f),
                             motion().defaultIKPosition()),
            1e-4f);
  EXPECT_EQ(motion().weaponIKTransform->localPosition(), motion().defaultIKPosition());

  // A body to the right: the aim node swings about the pivot until it points at the
  // aim point.
  // Inside the targeting sphere.
  ITargetable* t = Body("Target", player().position() + Vec3(0.6f, 0.0f, 2.0f));
  const engine::Vec2 toward = glm::normalize(engine::Vec2(0.6f, 2.0f)) * 0.5f;
  input().SetStick("fireStick", toward);
  Run(2.0f);
  ASSERT_TRUE(motion().aiming());
  ASSERT_EQ(motion().target(), t);
  const Vec3 c = motion().iKPivotTransform->position();
  const Vec3 toNode = motion().weaponIKTransform->position() - c;
  EXPECT_NEAR(glm::length(toNode), 0.1f, 1e-3f);
  // The aim point is on the body: its aim point, or its head once the lock runs.
  const Vec3 aim = motion().targetDirection();
  EXPECT_NEAR(Yaw(aim), Yaw(t->target() - c), 0.5f);
  const float up = std::asin(glm::normalize(aim).y) * 57.29578f;
  const float toAim = std::asin(glm::normalize(t->target() - c).y) * 57.29578f;
  const float toHead = std::asin(glm::normalize(t->head() - c).y) * 57.29578f;
  EXPECT_GE(up, toAim - 0.5f);
  EXPECT_LE(up, toHead + 0.5f);
  EXPECT_LT(engine::Angle(toNode, aim), 1.0f);
}

TEST_F(PlayerLookTest, TheAimCalibrationTurnsTheAimedGunByItsAnglesOnceAndHoldsThere) {
  Equip(OLD_HEATER, 30);
  Run(0.2f);
  input().SetStick("fireStick", {0.0f, 0.5f});
  Run(1.0f);
  ASSERT_TRUE(motion().aiming());
  const engine::Quat aimed = motion().weaponIKTransform->localRotation();
  motion().aimCalibration = Vec3(0.0f, 10.0f, 0.0f);
  Run(1.0f);
  const engine::Quat calibrated = motion().weaponIKTransform->localRotation();
  EXPECT_NEAR(engine::Angle(aimed, calibrated), 10.0f, 0.2f);
  // It stays there: the offset is not added again every frame.
  Run(1.0f);
  EXPECT_LT(engine::Angle(motion().weaponIKTransform->localRotation(), calibrated), 0.1f);
}

TEST_F(PlayerLookTest, OneFramesAimIsSmoothedOnceHoweverManyLayersAskForIt) {
  Equip(OLD_HEATER, 30);
  Run(0.2f);
  Body("Target", player().position() + Vec3(2.0f, 0.0f, 4.0f));
  input().SetStick("fireStick", {0.2f, 0.5f});
  Step(3, 0.05f);
  ASSERT_TRUE(motion().aiming());
  const Vec3 before = motion().aimDirection();
  motion().OnAnimatorIK(1);
  motion().OnAnimatorIK(2);
  EXPECT_EQ(motion().aimDirection(), before);
}

TEST_F(PlayerLookTest, AimingWhileWalkingSidewaysTwistsTheHipsTowardTheWalk) {
  Equip(OLD_HEATER, 30);
  input().SetStick("fireStick", {0.0f, 0.5f});
  HoldStick({1.0f, 0.0f});
  Run(1.5f);
  ASSERT_TRUE(motion().aiming());
  // The body keeps facing the aim; the legs take the widest twist toward the walk, the chest
  // stays with the aim.
  EXPECT_NEAR(Yaw(player().forward()), 0.0f, 2.0f);
  EXPECT_NEAR(motion().lowerBodyDeltaAngle(), 60.0f, 1.0f);
  EXPECT_NEAR(Yaw(motion().rootBone->forward()), 60.0f, 2.0f);
  EXPECT_NEAR(Yaw(motion().upperBodyBone->forward()), Yaw(player().forward()), 0.5f);

  // A walk straight back keeps the legs walking back: no twist.
  HoldStick({0.0f, -1.0f});
  Run(1.5f);
  EXPECT_NEAR(motion().lowerBodyDeltaAngle(), 0.0f, 1.0f);

  // During a swing nothing twists.
  HoldStick({1.0f, 0.0f});
  motion().SetSwinging(true);
  const float held = motion().lowerBodyDeltaAngle();
  Run(0.5f);
  EXPECT_FLOAT_EQ(motion().lowerBodyDeltaAngle(), held);
  motion().SetSwinging(false);
}

TEST_F(PlayerLookTest, TurningPastSixtyDegreesWithoutInputSnapsTheLegsToTheNewFacing) {
  Run(0.5f);
  const Vec3 up(0.0f, 1.0f, 0.0f);
  // Within 60 degrees the feet stay planted: the legs keep their direction.
  player().SetRotation(engine::AngleAxis(50.0f, up) * player().rotation());
  Run(0.5f);
  EXPECT_NEAR(motion().lowerBodyDeltaAngle(), -50.0f, 1.0f);
  EXPECT_NEAR(Yaw(motion().lowerBodyForwardTarget()), 0.0f, 1.0f);
  EXPECT_NEAR(Yaw(motion().rootBone->forward()), 0.0f, 1.0f);
  // Past 60 the legs' target becomes the new facing and they follow at 520 degrees a second.
  player().SetRotation(engine::AngleAxis(20.0f, up) * player().rotation());
  Step(1, 0.01f);
  EXPECT_NEAR(Yaw(motion().lowerBodyForwardTarget()), 70.0f, 1.0f);
  Run(0.3f);
  EXPECT_NEAR(motion().lowerBodyDeltaAngle(), 0.0f, 1e-2f);
  EXPECT_NEAR(Yaw(motion().rootBone->forward()), 70.0f, 1.0f);
}

TEST_F(PlayerLookTest, ThePlayersOrderedArmIKAndGunAimerArePreparedAndWait) {
  engine::GameObject& p = player().gameObject();
  auto* controller = p.GetComponent<ExecutionOrderController>();
  auto* ik = p.GetComponent<ArmIK>();
  auto* aimer = p.GetComponent<GunAimer>();
  ASSERT_TRUE(controller && ik && aimer);
  // Registered in priority order; the arm IK switched itself off, the aimer has no gun.
  ASSERT_EQ(controller->behaviours.size(), 2u);
  EXPECT_EQ(controller->behaviours[0].Get(), ik);
  EXPECT_EQ(controller->behaviours[1].Get(), aimer);
  EXPECT_FALSE(ik->enabled());
  EXPECT_TRUE(ik->deactivate);
  EXPECT_FALSE(aimer->initialised());
  EXPECT_FALSE(Logged("GunAimer should be priority"));
  // The two aim poses were sampled and the arms put back as they were.
  ASSERT_TRUE(ik->twoPoses());
  ASSERT_EQ(ik->arms.size(), 2u);
  const AimArm& right = ik->arms[0];
  EXPECT_NE(right.handRelativeToGun, right.handRelativeToRifle);
  EXPECT_EQ(right.shoulder->localRotation(), engine::kIdentity);

  // Asked for, its pass puts the wrist where the pose holds it relative to the gun node.
  Equip(OLD_HEATER, 30);
  Step(2, 0.05f);
  ik->ChangeWeapon(Vec3(0.0f), GunType::Pistol);
  ik->ActivateIK(true);
  ik->SetIKAdjustment(1.0f);
  ik->OnAnimatorIKCustom(0);
  EXPECT_FLOAT_EQ(ik->GetAdjustment(), 1.0f);
  const engine::Mat4 goal = ik->aimWeapon->localToWorldMatrix() * right.handRelativeToGun;
  EXPECT_LT(engine::Distance(right.wrist->position(), Vec3(goal[3])), 1e-3f);
}

}  // namespace
}  // namespace vorlane
