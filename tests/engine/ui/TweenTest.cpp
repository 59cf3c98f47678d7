/*
 * Runs tweens in a test world and checks the values they apply after a known amount of time. A
 * tween is started from a named group or from the toolkit, Step moves the clock, and the applied
 * value or the tween's state is then read. Most steps are 0.25 s against a duration of 1 s, so the
 * expected value can be worked out by hand. The easing functions and the animation curve are also
 * tested alone, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/scene/Message.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/AnimationCurve.h"
#include "engine/ui/tween/Tweens.h"

using engine::Ease;
using engine::TimeBase;
using engine::TweenStyle;

// Expected values follow the formulas: InQuad at 0.5 is 0.25, and SmoothStep at 0.25 is 3t² - 2t³
// = 0.15625. Times outside 0 to 1 are clamped first, but the result may still leave that range, as
// OutBack shows.
TEST(EaseTest, ValuesAtSetTimes) {
  constexpr float PI = engine::mathf::PI;
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(PI / 4.0f)},
      {Ease::OutSine, 0.5f, std::sin(PI / 4.0f)},
      {Ease::SmoothStep, 0.25f, 3 * 0.0625f - 2 * 0.015625f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutBounce, 1.0f, 1.0f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::SmoothStep, 1.7f, 1.0f},  // clamped
      {Ease::InQuad, -1.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << engine::EnumToString(c.ease) << " at " << c.t;
  EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

// A component that counts a callback sent by name.
class TweenReceiver : public engine::Component {
  VORLANE_COMPONENT(TweenReceiver)
 public:
  int done = 0;
  void OnFaded() { ++done; }
  // The table is static, so it is built on the first message and shared by all receivers; the
  // object to call is passed in with each dispatch.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    static const auto table =
        engine::MessageTable<TweenReceiver>().On("OnFaded", &TweenReceiver::OnFaded);
    return table.Dispatch(*this, name, arg);
  }
};

class TweenTest : public engine::testing::TestWorld {
 protected:
  engine::Tweens& tweens() { return world().System<engine::Tweens>(); }
  float value = 0.0f;
  // Runs from 0 to 1 and writes into the fixture's value. Two of these running at once would
  // overwrite each other, so a test that needs several values uses its own variables or kills the
  // first tween.
  std::shared_ptr<engine::ValueTween<float>> FloatTween(std::string_view group, float duration) {
    return tweens().Group(group).Float(0.0f, 1.0f, duration, [this](const float& v) { value = v; });
  }
};

TEST_F(TweenTest, ValueFollowsTheCurveOverTheDuration) {
  auto t = FloatTween("g", 1.0f);
  t->SetEase(Ease::InQuad);
  // Fifteen frames of 1/30 s make half the duration, and InQuad turns 0.5 into 0.25. The next
  // fifteen reach the end, where the tween stops by itself.
  Step(15, 1.0f / 30.0f);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  Step(15, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FALSE(t->isPlaying());
}

// The first 0.25 s falls wholly inside the 0.3 s delay. After the second step 0.5 s have passed,
// and the 0.2 s beyond the delay must not be lost.
TEST_F(TweenTest, DelayHoldsTheStart) {
  auto t = FloatTween("g", 1.0f);
  t->SetDelay(0.3f);
  Step(1, 0.25f);
  EXPECT_EQ(value, 0.0f);
  Step(1, 0.25f);  // 0.2 s of the step is past the delay
  EXPECT_NEAR(value, 0.2f, 1e-5f);
}

TEST_F(TweenTest, LoopAndPingPong) {
  auto loop = FloatTween("g", 1.0f);
  loop->SetStyle(TweenStyle::Loop);
  float loopValue = 0.0f, pingValue = 0.0f;
  Step(1, 0.25f);
  loopValue = value;
  EXPECT_NEAR(loopValue, 0.25f, 1e-5f);
  Step(4, 0.25f);  // a whole loop later, the same place
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  // The next tween writes to the same value, so this one has to stop first.
  loop->Kill();

  auto ping = FloatTween("g", 1.0f);
  ping->SetStyle(TweenStyle::PingPong);
  // After 1.25 s the tween has turned at 1 and come back to 0.75, with direction -1. One more
  // second takes it through 0 to 0.25 on the way up. It keeps playing, as this style has no end.
  Step(5, 0.25f);  // up to 1, back by 0.25
  pingValue = value;
  EXPECT_NEAR(pingValue, 0.75f, 1e-5f);
  EXPECT_EQ(ping->direction(), -1);
  Step(4, 0.25f);  // down to 0 and up again by 0.25
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  EXPECT_EQ(ping->direction(), 1);
  EXPECT_TRUE(ping->isPlaying());
}

// Three tweens of equal length get different time from the same frame. With the time scale at 0
// the scaled one stands still, the unscaled one gets the full 0.5 s, and the third gets the 0.1 s
// its clock function returns.
TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroWhileScaledStands) {
  float scaled = 0.0f, real = 0.0f, game = 0.0f;
  auto& g = tweens().Group("g");
  g.Float(0, 1, 1.0f, [&](const float& v) { scaled = v; });
  g.Float(0, 1, 1.0f, [&](const float& v) { real = v; })->SetTimeBase(TimeBase::Unscaled);
  tweens().SetGameClock([] { return 0.1f; });
  g.Float(0, 1, 1.0f, [&](const float& v) { game = v; })->SetTimeBase(TimeBase::GameClock);
  world().time().SetTimeScale(0.0f);
  Step(1, 0.5f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-5f);
  EXPECT_NEAR(game, 0.1f, 1e-5f);
}

TEST_F(TweenTest, KillingOneGroupLeavesTheOthers) {
  float overlay = 0.0f, window = 0.0f;
  auto& a = tweens().Group("overlay");
  auto& b = tweens().Group("messages");
  a.Float(0, 1, 1.0f, [&](const float& v) { overlay = v; });
  auto slide = b.Float(0, 1, 1.0f, [&](const float& v) { window = v; });
  bool slid = false;
  slide->OnComplete([&] { slid = true; });
  Step(1, 0.25f);
  // The overlay tween has run 0.25 s and its value must stay there, neither reset nor finished.
  // The other group then runs to 1.25 s in total, past its end, and its callback fires.
  a.KillAll();
  EXPECT_EQ(a.runningCount(), 0);
  EXPECT_EQ(b.runningCount(), 1);
  Step(4, 0.25f);
  EXPECT_NEAR(overlay, 0.25f, 1e-5f);  // stopped where it stood
  EXPECT_EQ(window, 1.0f);
  EXPECT_TRUE(slid);
}

TEST_F(TweenTest, CompletionCallbacksByReferenceAndByNameRunOnce) {
  auto* receiver = MakeWith<TweenReceiver>("Ring");
  int byRef = 0;
  auto t = FloatTween("g", 0.2f);
  // A second OnComplete adds to the first rather than replacing it. The 20 steps make 1 s against
  // a duration of 0.2 s, so a callback that repeated would show in the counts.
  t->OnComplete([&] { ++byRef; }).OnComplete(&receiver->gameObject(), "OnFaded");
  Step(20, 0.05f);
  EXPECT_EQ(byRef, 1);
  EXPECT_EQ(receiver->done, 1);

  // A name nobody takes is quiet; a receiver that has gone is skipped.
  auto t2 = FloatTween("g", 0.1f);
  auto* gone = Make("Gone");
  t2->OnComplete(gone, "OnFaded").OnComplete(&receiver->gameObject(), "Nobody");
  // The receiver is destroyed before the tween ends, so its callback is due for an object that no
  // longer exists.
  world().DestroyImmediate(gone);
  Step(5, 0.05f);
  EXPECT_EQ(receiver->done, 1);
}

TEST_F(TweenTest, KillRunsNoCallbackAndCompleteRunsIt) {
  int done = 0;
  auto t = FloatTween("g", 1.0f);
  t->OnComplete([&] { ++done; });
  t->Kill();
  // Forty default frames are more than 1 s, so a tween that was still alive would have finished by
  // now.
  Step(40);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(value, 0.0f);

  auto u = FloatTween("g", 1.0f);
  u->OnComplete([&] { ++done; });
  // Complete applies the end value and runs the callback inside the call, before a frame passes.
  // The frames after it must not run the callback again.
  u->Complete();
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(done, 1);
  Step(40);
  EXPECT_EQ(done, 1);
}

// Forward for 0.5 s, then back by 0.25 to 0.25. Two more steps would pass the start, so the value
// stops at 0 and the tween stops playing. PlayForward wakes it again, and ResetToBeginning applies
// the start value at once.
TEST_F(TweenTest, PlayReverseAndReset) {
  auto t = FloatTween("g", 1.0f);
  Step(2, 0.25f);
  t->PlayReverse();
  Step(1, 0.25f);
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  Step(2, 0.25f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(t->isPlaying());
  t->PlayForward();
  Step(2, 0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  t->ResetToBeginning();
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, WidgetKindsAndReplacement) {
  auto* go = Make("Icon");
  auto* sprite = go->AddComponent<engine::Sprite>();
  auto& kit = tweens().toolkit();
  sprite->SetAlpha(1.0f);
  auto first = kit.Alpha(*go, 0.0f, 1.0f);
  bool firstDone = false;
  first->OnComplete([&] { firstDone = true; });
  Step(2, 0.25f);
  EXPECT_NEAR(sprite->alpha(), 0.5f, 1e-5f);
  // The new tween starts from the current 0.5 and heads for 1 over 0.5 s, so halfway it is at
  // 0.75. The one it replaces counts as killed, and its callback does not run.
  kit.Alpha(*go, 1.0f, 0.5f);  // replaces the first, from where it stands
  Step(1, 0.25f);
  EXPECT_NEAR(sprite->alpha(), 0.75f, 1e-5f);
  EXPECT_TRUE(first->isKilled());
  EXPECT_FALSE(firstDone);

  // Fill, position and colour tweens run side by side on one object without replacing each other.
  // Each is halfway after 0.5 s; for the colour, green is on its way to red's 0.
  kit.Fill(*sprite, 0.0f, 1.0f);
  kit.LocalPosition(go->transform(), {10, 0, 0}, 1.0f);
  kit.ColorOf(*sprite, engine::Color::red, 1.0f);
  Step(2, 0.25f);
  EXPECT_NEAR(sprite->fillAmount(), 0.5f, 1e-5f);
  EXPECT_NEAR(go->transform().localPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(sprite->color.g, 0.5f, 1e-5f);

  // A group on the object takes the alpha tween before its widget.
  auto* group = go->AddComponent<engine::WidgetGroup>();
  kit.Alpha(*go, 0.0f, 1.0f);
  Step(2, 0.25f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
}

// Two tweens of different kinds on A are killed together, while the one on B plays on. The colour
// is set after the kill and must survive two frames; a live tween would overwrite it.
TEST_F(TweenTest, KillTweensOfAnObjectStopsOnlyItsOwn) {
  auto* a = Make("A")->AddComponent<engine::Sprite>();
  auto* b = Make("B")->AddComponent<engine::Sprite>();
  auto& kit = tweens().toolkit();
  auto ta = kit.ColorOf(*a, engine::Color::red, 1.0f);
  auto tm = kit.LocalPosition(a->transform(), {5, 0, 0}, 1.0f);
  auto tb = kit.ColorOf(*b, engine::Color::red, 1.0f);
  kit.KillTweensOf(a->gameObject());
  a->color = engine::Color::green;  // "set at once and stop the tween"
  Step(2, 0.25f);
  EXPECT_EQ(a->color, engine::Color::green);
  EXPECT_TRUE(ta->isKilled() && tm->isKilled());
  EXPECT_TRUE(tb->isPlaying());
}

// The tween is still held by the test after its target is gone, so its killed state can be read.
// The group has let go of it, and its running count is back to 0.
TEST_F(TweenTest, TweenOfADestroyedTargetStopsQuietly) {
  auto* go = Make("Marker");
  auto t = tweens().toolkit().Scale(go->transform(), {2, 2, 2}, 1.0f);
  world().DestroyImmediate(go);
  Step(40);
  EXPECT_TRUE(t->isKilled());
  EXPECT_EQ(tweens().toolkit().runningCount(), 0);
}

// Calls the ways to apply a value or finish a tween after the target is destroyed. None may run
// the apply function or the completion callback, and the tween must end up killed.
TEST_F(TweenTest, NoPathAppliesToAGoneTarget) {
  struct Case {
    const char* name;
    bool stepFirst;  // let a frame pass (and free the target) before the call
    // A plain function pointer, so the lambdas in the table capture nothing and get the group and
    // the tween as arguments.
    void (*act)(engine::TweenGroup&, engine::Tween&);
  };
  const Case cases[] = {
      {"Sample", false, [](engine::TweenGroup&, engine::Tween& t) { t.Sample(0.5f); }},
      {"Sample after a frame", true, [](engine::TweenGroup&, engine::Tween& t) { t.Sample(0.5f); }},
      {"ResetToBeginning", true, [](engine::TweenGroup&, engine::Tween& t) { t.ResetToBeginning(); }},
      {"Complete", false, [](engine::TweenGroup&, engine::Tween& t) { t.Complete(); }},
      {"KillAll(true)", false, [](engine::TweenGroup& g, engine::Tween&) { g.KillAll(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = Make("Marker");
    // Each case has its own group, so the running count at the end covers only its two tweens.
    auto& group = tweens().Group(c.name);
    int applied = 0, completed = 0;
    // The last argument ties this tween to the object. Its own function does not touch the object,
    // so the counter can show whether it was applied.
    auto t = group.Float(0.0f, 1.0f, 1.0f, [&](const float&) { ++applied; }, go);
    t->OnComplete([&] { ++completed; });
    auto scale = group.Scale(go->transform(), {2, 2, 2}, 1.0f);  // a raw transform inside
    world().DestroyImmediate(go);
    if (c.stepFirst) Step();
    // Clears what creating the tween or the earlier frame may have counted, so only the call under
    // test is measured.
    applied = 0;
    c.act(group, *t);
    c.act(group, *scale);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t->isKilled());
    EXPECT_EQ(group.runningCount(), 0);
  }
}

TEST_F(TweenTest, CallbackMayStartATweenInTheSameGroup) {
  auto& g = tweens().Group("g");
  float second = 0.0f;
  auto t = FloatTween("g", 0.1f);
  // The new tween joins the group while that group is finishing another one. Both last 0.1 s, so
  // 0.5 s of steps is enough for the second to reach 1.
  t->OnComplete([&] { g.Float(0, 1, 0.1f, [&](const float& v) { second = v; }); });
  Step(10, 0.05f);
  EXPECT_EQ(second, 1.0f);
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndHeldOutside) {
  // (0, 0) to (1, 1) with flat tangents: a smooth step.
  engine::AnimationCurve step{{0, 0, 0, 0}, {1, 1, 0, 0}};
  EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 0.5f);
  // With flat tangents this is 3t² - 2t³: 0.1875 - 0.03125 = 0.15625. Outside the keys the nearest
  // end value is held.
  EXPECT_FLOAT_EQ(step.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(step.Evaluate(-3.0f), 0.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(7.0f), 1.0f);
  // Keys added out of order are sorted; one at the same time replaces the other.
  engine::AnimationCurve alpha;
  // The second key at time 3 replaces the first, leaving (1, 1) and (3, 0.5). Time 0 gives the
  // first key's 1 and time 5 the last key's 0.5. An empty curve gives 0.
  alpha.AddKey(3.0f, 0.0f);
  alpha.AddKey(1.0f, 1.0f);
  alpha.AddKey(3.0f, 0.5f);
  ASSERT_EQ(alpha.keys().size(), 2u);
  EXPECT_FLOAT_EQ(alpha.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(alpha.Evaluate(5.0f), 0.5f);
  EXPECT_FLOAT_EQ(engine::AnimationCurve::Linear(0, 0, 3, 40).Evaluate(1.5f), 20.0f);
  EXPECT_FLOAT_EQ(engine::AnimationCurve().Evaluate(1.0f), 0.0f);
}

TEST_F(TweenTest, ACurveCanDriveATween) {
  engine::AnimationCurve bump{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  auto t = FloatTween("g", 1.0f);
  // The lambda holds its own copy of the curve. The curve turns progress into the blend between
  // start and end: at 0.5 s it is at its peak of 1, and at the end it is back at 0, so the
  // finished tween rests at its start value.
  t->SetCurve([bump](float f) { return bump.Evaluate(f); });
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.0f);
}
