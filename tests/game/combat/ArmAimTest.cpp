#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/ArmIK.h"
#include "game/combat/GunAimer.h"
#include "game/player/ExecutionOrder.h"

namespace vorlane {
namespace {

using engine::Vec3;

class ArmAimTest : public engine::testing::TestWorld {
 protected:
  engine::Transform* Bone(engine::Transform* parent, const char* name, Vec3 at) {
    engine::GameObject* g = Make(name, at);
    if (parent) g->transform().SetParent(parent, true);
    return &g->transform();
  }
  // A shoulder at the origin, bent at the elbow toward +z, upper arm 0.3 and forearm 0.25.
  void Arm() {
    shoulder = Bone(nullptr, "Shoulder", Vec3(0.0f));
    elbow = Bone(shoulder, "Elbow", Vec3(0.28f, 0.0f, 0.1077f));
    wrist = Bone(elbow, "Wrist", Vec3(0.5f, 0.0f, 0.0f));
    upper = engine::Distance(shoulder->position(), elbow->position());
    lower = engine::Distance(elbow->position(), wrist->position());
  }
  engine::Transform* shoulder = nullptr;
  engine::Transform* elbow = nullptr;
  engine::Transform* wrist = nullptr;
  float upper = 0.0f, lower = 0.0f;
};

TEST_F(ArmAimTest, TheTwoBoneSolveReachesWhatItCanAndBendsTheWayTheArmBends) {
  struct Case {
    Vec3 goal;
    float reach;  // the wrist's distance from the shoulder afterwards
    float offLine;  // degrees the wrist may lie off the line to the goal
  };
  Arm();
  const float a = upper, b = lower;
  const Case cases[] = {
      // Within reach: the wrist is at the goal.
      {Vec3(0.3f, 0.2f, 0.0f), engine::Magnitude(Vec3(0.3f, 0.2f, 0.0f)), 0.1f},
      // Too far: almost straight; the forearm then points at the goal from the elbow.
      {Vec3(2.0f, 0.0f, 0.0f), 0.999f * (a + b), 2.5f},
      // Too near: folded as far as the lengths allow.
      {Vec3(0.01f, 0.0f, 0.0f), 1.001f * std::abs(a - b), 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal.x);
    shoulder->SetRotation(engine::kIdentity);
    elbow->SetLocalRotation(engine::kIdentity);
    elbow->SetPosition(Vec3(0.28f, 0.0f, 0.1077f));
    wrist->SetPosition(Vec3(0.5f, 0.0f, 0.0f));
    IK1JointAnalytic solver;
    engine::Transform* bones[3] = {shoulder, elbow, wrist};
    ASSERT_TRUE(solver.Solve(bones, 3, c.goal));
    // Lengths kept, the reach as held, the wrist on the line to the goal.
    EXPECT_NEAR(engine::Distance(shoulder->position(), elbow->position()), a, 1e-4f);
    EXPECT_NEAR(engine::Distance(elbow->position(), wrist->position()), b, 1e-4f);
    EXPECT_NEAR(engine::Magnitude(wrist->position()), c.reach, 1e-3f);
    EXPECT_LE(engine::Angle(wrist->position(), c.goal), c.offLine);
    // The elbow still bends toward +z.
    EXPECT_GT(elbow->position().z, 0.0f);
  }
}

TEST_F(ArmAimTest, ASolveWithNoSoundRotationWarnsAndLeavesTheUpperBoneAlone) {
  Arm();
  elbow->SetPosition(shoulder->position());  // no upper arm left
  const engine::Quat before = shoulder->rotation();
  IK1JointAnalytic solver(&world().log());
  engine::Transform* bones[3] = {shoulder, elbow, wrist};
  EXPECT_FALSE(solver.Solve(bones, 3, Vec3(0.2f, 0.1f, 0.0f)));
  EXPECT_TRUE(Logged("hipRot="));
  EXPECT_TRUE(Logged(" fThighLength="));
  EXPECT_EQ(shoulder->rotation(), before);
}

TEST_F(ArmAimTest, AGunAimerWarnsOnceWhenItsPriorityDoesNotFitItsMode) {
  struct Case {
    bool armControlled;
    int priority;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {true, 1, "GunAimer should be priority (2) and ArmIK should be priority (1)."},
      {false, 2, "GunAimer should be priority (1) and ArmIK should be priority (2)."},
      {true, 2, nullptr},
      {false, 1, nullptr},
  };
  for (const Case& c : cases) {
    world().log().ClearCaptured();
    engine::GameObject* g = Make("Aimer");
    g->AddComponent<ExecutionOrderController>();
    auto* aimer = g->AddComponent<GunAimer>();
    aimer->armControlled = c.armControlled;
    aimer->priority = c.priority;
    aimer->handNode = &Make("Hand")->transform();
    aimer->upperBodyNode = &Make("Chest")->transform();
    Step(3);
    EXPECT_EQ(world().log().Count("[Warning] : GunAimer should be priority"), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(Logged(c.warning));
    }
    EXPECT_EQ(aimer->pivot(), c.armControlled ? aimer->handNode.Get() : aimer->upperBodyNode.Get());
    // Nothing is aimed before a gun is handed over.
    EXPECT_FALSE(aimer->initialised());
  }
}

TEST_F(ArmAimTest, AGunAimerHandedAGunTurnsItOntoTheTargetAboutItsPivot) {
  engine::GameObject* g = Make("Body");
  auto* controller = g->AddComponent<ExecutionOrderController>();
  auto* aimer = g->AddComponent<GunAimer>();
  aimer->armControlled = true;
  aimer->priority = 2;
  engine::Transform* hand = Bone(&g->transform(), "Hand", Vec3(0.0f, 1.4f, 0.2f));
  engine::Transform* gun = Bone(hand, "Gun", Vec3(0.0f, 1.4f, 0.5f));
  aimer->handNode = hand;
  engine::Transform* target = Bone(nullptr, "Target", Vec3(3.0f, 1.4f, 3.2f));
  Step();
  aimer->InitGun(&gun->gameObject());
  aimer->SetTarget(target);
  // No animator here: the animation pass is called as an animator would.
  for (int i = 0; i < 40; ++i) {
    Step(1, 0.05f);
    controller->OnAnimatorIK(0);
  }
  // Its place about the hand points at the target; the gun's length from the hand is kept.
  EXPECT_LT(engine::Angle(gun->position() - hand->position(), target->position() - hand->position()),
            0.5f);
  EXPECT_NEAR(engine::Distance(gun->position(), hand->position()), 0.3f, 1e-3f);
  EXPECT_TRUE(Logged("$N  AIMING GUN  !!! "));
}

}  // namespace
}  // namespace vorlane
