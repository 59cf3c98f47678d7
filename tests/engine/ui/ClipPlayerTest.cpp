/*
 * Drives an Animation through ClipPlayer and watches the object's x position to see how far the
 * clip has got. SetUp builds a one-second clip that moves x from 0 to 10, so 0 means its start and
 * 10 its end in either direction. Time advances only through Step and RunFor, and the tests then
 * check the pose and how often the end was reported, by callback or by named message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/Message.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/ClipPlayer.h"
#include "engine/ui/tween/Tweens.h"

using engine::Animation;
using engine::ClipDirection;
using engine::ClipPlayer;

// Takes "OnAnimationComplete" by name.
class LidReceiver : public engine::Component {
  VORLANE_COMPONENT(LidReceiver)
 public:
  std::vector<std::string> done;
  void OnAnimationComplete(const std::string& clip) { done.push_back(clip); }
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    // The table is built on the first message and then shared by every LidReceiver; the object
    // itself is passed to each Dispatch.
    static const auto table = engine::MessageTable<LidReceiver>().On(
        "OnAnimationComplete", &LidReceiver::OnAnimationComplete);
    return table.Dispatch(*this, name, arg);
  }
};

class ClipPlayerTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    lid = Make("Lid");
    anim = lid->AddComponent<Animation>();
    auto clip = std::make_shared<engine::AnimClip>();
    clip->name = "Open";
    clip->length = 1.0f;
    clip->wrapMode = engine::WrapMode::Once;
    engine::TransformCurve c;
    c.property = engine::CurveProperty::Position;
    c.keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}};
    clip->curves.push_back(c);
    anim->AddClip(clip, "Open");
  }
  float X() const { return lid->transform().localPosition().x; }
  engine::GameObject* lid = nullptr;
  Animation* anim = nullptr;
};

TEST_F(ClipPlayerTest, PlaysForwardOnRealTimeAndReportsTheEndOnce) {
  // With the scale at zero the game's time stands still, so any movement below comes from unscaled
  // time.
  world().time().SetTimeScale(0.0f);  // the in-game pause
  std::vector<std::string> finished;
  ClipPlayer* p = ClipPlayer::Play(*anim, "Open", ClipDirection::Forward,
                                   [&](const std::string& c) { finished.push_back(c); });
  ASSERT_NE(p, nullptr);
  // 15 frames of 1/30 s are half the clip. The 20 that follow bring it to about 1.17 s, past the
  // end.
  Step(15, 1.0f / 30.0f);
  EXPECT_GT(X(), 0.5f);
  EXPECT_LT(X(), 9.5f);
  EXPECT_TRUE(p->isPlaying());
  Step(20, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(X(), 10.0f);  // the end pose holds
  EXPECT_EQ(finished, std::vector<std::string>{"Open"});
  EXPECT_FALSE(p->isPlaying());
  world().time().SetTimeScale(1.0f);
  // Letting game time run again must neither move the finished pose nor report a second end.
  Step(20);
  EXPECT_FLOAT_EQ(X(), 10.0f);
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(ClipPlayerTest, ReverseGoesBackFromTheEndAndCallsByName) {
  auto* receiver = lid->AddComponent<LidReceiver>();
  ClipPlayer::Play(*anim, "Open", ClipDirection::Forward);
  RunFor(1.2f);
  ASSERT_FLOAT_EQ(X(), 10.0f);
  // The receiver is set on the returned player before any Step. Chaining is possible because
  // "Open" exists; Play returns null for a clip it cannot find.
  ClipPlayer::Play(*anim, "Open", ClipDirection::Reverse)->OnFinished(lid, "OnAnimationComplete");
  Step(3);
  EXPECT_LT(X(), 10.0f);
  RunFor(1.2f);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  EXPECT_EQ(receiver->done, std::vector<std::string>{"Open"});
  Step(10);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  // Reverse from the start begins at the end.
  ClipPlayer::Play(*anim, "Open", ClipDirection::Reverse);
  Step();
  // One frame back from 10 is still above 9, whereas a play that began at the start pose would be
  // near 0.
  EXPECT_GT(X(), 9.0f);
}

TEST_F(ClipPlayerTest, FollowsTheGameClockWhenOneIsSet) {
  world().System<engine::Tweens>().SetGameClock([] { return 0.25f; });
  int done = 0;
  ClipPlayer::Play(*anim, "Open", ClipDirection::Forward, [&](const std::string&) { ++done; });
  // The clock gives 0.25 a frame, so two frames reach 0.5 s and x is about 5. By the frame length
  // of 0.01 it would hardly have moved. Two more frames reach the end.
  Step(2, 0.01f);
  EXPECT_NEAR(X(), 5.0f, 1.5f);
  Step(2, 0.01f);
  EXPECT_EQ(done, 1);
}

TEST_F(ClipPlayerTest, AMissingClipIsALogLine) {
  EXPECT_EQ(ClipPlayer::Play(*anim, "Close", ClipDirection::Forward), nullptr);
  EXPECT_TRUE(Logged("no clip \"Close\""));
}

TEST_F(ClipPlayerTest, ANewPlayReplacesTheOldWithoutItsCallback) {
  int first = 0, second = 0;
  ClipPlayer::Play(*anim, "Open", ClipDirection::Forward, [&](const std::string&) { ++first; });
  Step(10);
  ClipPlayer::Play(*anim, "Open", ClipDirection::Reverse, [&](const std::string&) { ++second; });
  RunFor(1.5f);
  // The first play was cut off before its end, so its callback is dropped rather than called
  // early.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(X(), 0.0f);
}
