#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/HeadLookController.h"

namespace vorlane {
namespace {

using engine::Vec3;

// A character facing +z with a rigged neck and head: chest, neck and head bones, the head with
// a nose in front, and the look-at on the root bending the neck-to-head chain.
class HeadLookTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    engine::GameObject* root = Make("Character");
    chest = Child(root->transform(), "Chest", Vec3(0.0f, 1.3f, 0.0f));
    neck = Child(*chest, "Neck", Vec3(0.0f, 0.2f, 0.0f));
    head = Child(*neck, "Head", Vec3(0.0f, 0.1f, 0.0f));
    Child(*head, "Nose", Vec3(0.0f, 0.0f, 0.1f));
    look = root->AddComponent<HeadLookController>();
    // No animator here: each pass starts from the rest pose, as an animated one would.
    look->overrideAnimation = true;
    BendingSegment s;
    s.firstTransform = neck;
    s.lastTransform = head;
    look->segments.push_back(s);
  }

  engine::Transform* Child(engine::Transform& parent, const char* name, Vec3 local) {
    engine::GameObject* g = Make(name);
    g->transform().SetParent(&parent, false);
    g->transform().SetLocalPosition(local);
    return &g->transform();
  }

  // A point 5 ahead of the head, turned by yaw degrees about up and raised by pitch degrees.
  Vec3 Around(float yaw, float pitch = 0.0f) {
    const engine::Quat q = engine::AngleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)) *
                           engine::AngleAxis(-pitch, Vec3(1.0f, 0.0f, 0.0f));
    return head->position() + q * Vec3(0.0f, 0.0f, 5.0f);
  }

  static float Yaw(Vec3 v) { return std::atan2(v.x, v.z) * 57.29578f; }

  engine::Transform* chest = nullptr;
  engine::Transform* neck = nullptr;
  engine::Transform* head = nullptr;
  HeadLookController* look = nullptr;
};

TEST_F(HeadLookTest, AWideLookTurnsTheChainByItsLimitsEachBoneTakingAShare) {
  struct Case {
    float wanted;     // degrees of yaw to the target
    float threshold;  // dead zone
    float effect;
    float headYaw;    // the settled turn of the head
  };
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f, 0.0f},     // straight ahead: the pose is kept
      {100.0f, 0.0f, 1.0f, 70.0f},  // max(0.6 × 100, 100 − 30) = 70, inside the 80 limit
      {-100.0f, 0.0f, 1.0f, -70.0f},
      {170.0f, 0.0f, 1.0f, 80.0f},  // max(102, 140) cut to 80
      {40.0f, 0.0f, 1.0f, 24.0f},   // the share: 0.6 × 40 beats 40 − 30
      {8.0f, 10.0f, 1.0f, 0.0f},    // inside the dead zone and the lag
      {100.0f, 0.0f, 0.5f, 35.0f},  // half the effect
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    look->segments[0].thresholdAngleDifference = c.threshold;
    look->effect = c.effect;
    look->segments[0].angleH = look->segments[0].angleV = 0.0f;
    look->SetTarget(Around(c.wanted));
    Step(80, 0.05f);
    EXPECT_NEAR(look->segments[0].angleH, c.headYaw / c.effect * (c.effect == 0.0f ? 0.0f : 1.0f),
                0.05f);
    EXPECT_NEAR(look->segments[0].angleV, 0.0f, 0.05f);
    // Two bones: the neck turns half the way, the head the whole.
    EXPECT_NEAR(Yaw(head->forward()), c.headYaw, 0.1f);
    EXPECT_NEAR(Yaw(neck->forward()), c.headYaw * 0.5f, 0.1f);
    EXPECT_NEAR(engine::Angle(head->up(), Vec3(0.0f, 1.0f, 0.0f)), 0.0f, 0.1f);
  }
}

TEST_F(HeadLookTest, TheTurnApproachesAtTheResponsivenessRate) {
  look->SetTarget(Around(100.0f));
  Step(1, 0.05f);
  // One frame of 0.05 s at 5 per second: a quarter of the way to 70.
  EXPECT_NEAR(look->segments[0].angleH, 17.5f, 0.01f);
  Step(1, 0.05f);
  EXPECT_NEAR(look->segments[0].angleH, 17.5f + 0.25f * (70.0f - 17.5f), 0.01f);
}

TEST_F(HeadLookTest, ALookUpBendsTheChainAboutItsRightAxis) {
  look->SetTarget(Around(0.0f, 50.0f));
  Step(80, 0.05f);
  // max(0.6 × 50, 50 − 30) = 30 up; the head's forward rises by it.
  EXPECT_NEAR(look->segments[0].angleH, 0.0f, 0.05f);
  const Vec3 f = head->forward();
  EXPECT_NEAR(std::asin(f.y) * 57.29578f, 30.0f, 0.2f);
}

TEST_F(HeadLookTest, NothingTurnsWhileDisabledOrStoodStillAndTheTargetResets) {
  // The default target is the one held before the first frame.
  look->SetTarget(Vec3(0.0f, 1.6f, 4.0f));
  Step(1, 0.05f);
  const Vec3 start = look->target;
  look->segments[0].angleH = 0.0f;
  look->disabled = true;
  look->SetTarget(Around(100.0f));
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(look->segments[0].angleH, 0.0f);
  look->disabled = false;
  world().time().SetTimeScale(0.0f);
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(look->segments[0].angleH, 0.0f);
  world().time().SetTimeScale(1.0f);
  Step(1, 0.05f);
  EXPECT_GT(look->segments[0].angleH, 0.0f);
  look->ResetTarget();
  EXPECT_EQ(look->target, start);
}

}  // namespace
}  // namespace vorlane
