#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/fx/AnimatorEvents.h"
#include "tests/engine/anim/AnimFixture.h"

namespace vorlane {
namespace {

constexpr float DT = 0.125f;  // exact in binary, so normalised times compare exactly

const char* kStomper = R"({
  "layers": [{
    "name": "Base",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": {"length": 1.0, "loop": true}},
      {"name": "Stomp", "tag": "Slam", "clip": {"length": 1.0, "loop": true}}
    ]
  }]
})";

class AnimatorEventsTest : public enginetest::AnimTest {
 protected:
  void SetUp() override {
    Write("templates/StompDust.json", R"({"name": "StompDust", "tag": "Dust"})");
    animator_ = MakeAnimator(kStomper, "FatWalker");
    log_ = animator_->gameObject().AddComponent<enginetest::EventLog>();
  }
  AnimatorEvents* Events(AnimEvent e) {
    engine::GameObject& go = animator_->gameObject();
    auto* ev = go.AddComponent<AnimatorEvents>();
    ev->Events.push_back(e);
    ev->Awake();
    return ev;
  }
  static AnimEvent Slam(AnimEvent::EventType type) {
    AnimEvent e;
    e.animationTag = "Slam";
    e.fireTime = 0.5f;
    e.eventType = type;
    e.MethodCall = "OnSlam";
    e.effect = engine::TemplateRef("StompDust");
    return e;
  }
  // Frames (counted from the stomp's start) at which the method came.
  std::vector<int> FiredFrames(int from) {
    std::vector<int> out;
    for (const auto& e : log_->entries)
      if (e.text == "OnSlam") out.push_back(e.frame - from);
    return out;
  }
  engine::Animator* animator_ = nullptr;
  enginetest::EventLog* log_ = nullptr;
};

// A looping tagged state of three loops with the event at 0.5 fires at 0.5, 1.5 and 2.5.
TEST_F(AnimatorEventsTest, ALoopingTaggedStateFiresOncePerPass) {
  AnimatorEvents* ev = Events(Slam(AnimEvent::EventType::FireMethod));
  Step(1, DT);
  animator_->Play("Stomp", 0, 0.0f);
  const int start = world().time().frameCount();
  Step(24, DT);  // three loops
  const std::vector<int> frames = FiredFrames(start);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1] - frames[0], 8);  // one loop of 8 frames apart
  EXPECT_EQ(frames[2] - frames[1], 8);
  EXPECT_FLOAT_EQ(ev->Events[0].fireTime, 3.5f);
  EXPECT_FLOAT_EQ(ev->Events[0].DefaultFireTime(), 0.5f);
}

// Left before its point, the state fires nothing and the event is armed again for the next
// visit, which fires at its first 0.5.
TEST_F(AnimatorEventsTest, LeavingTheStateEarlyFiresNothingAndReArms) {
  AnimatorEvents* ev = Events(Slam(AnimEvent::EventType::FireMethod));
  animator_->Play("Stomp", 0, 0.0f);
  Step(3, DT);
  animator_->Play("Idle", 0, 0.0f);
  Step(4, DT);
  EXPECT_TRUE(FiredFrames(0).empty());
  animator_->Play("Stomp", 0, 0.0f);
  Step(13, DT);
  EXPECT_EQ(FiredFrames(0).size(), 2u);  // 0.5 and 1.5 of this visit
  animator_->Play("Idle", 0, 0.0f);
  Step(2, DT);
  EXPECT_FLOAT_EQ(ev->Events[0].fireTime, 0.5f);
}

// A dust event makes its effect once per pass at the target, or on the ground below it; with
// no ground within reach it stays at the target.
TEST_F(AnimatorEventsTest, AnEffectEventMakesItsEffectAtTheTarget) {
  engine::GameObject* foot = Make("Foot", {2, 3, 4});
  AnimEvent e = Slam(AnimEvent::EventType::Instantiate);
  e.target.Reset(&foot->transform());
  e.castToSurface = true;
  e.rotation = AnimEvent::Rotation::Random_Y;
  Events(e);
  animator_->Play("Stomp", 0, 0.0f);
  Step(13, DT);
  const auto dust = world().FindGameObjectsWithTag("Dust");
  ASSERT_EQ(dust.size(), 2u);
  EXPECT_EQ(dust[0]->transform().position(), engine::Vec3(2, 3, 4));
  EXPECT_TRUE(log_->entries.empty());
}

}  // namespace
}  // namespace vorlane
