/*
 * Checks when an animator's clip events fire and which handlers receive them. Each test builds a
 * controller from inline JSON, adds a listening component to the same object, steps the world by
 * fixed frames and compares what arrived with a list worked out by hand. The listener has to be
 * added before the frames run, as an event is delivered during the pass that goes by it. Event
 * times are fractions of the clip, not seconds, so 0.5 in a 0.1 s clip is reached after 0.05 s.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animator;
using enginetest::AnimTest;
using enginetest::EventLog;

constexpr float DT = 0.125f;

// Handlers registered by name, as game components do.
class Receiver : public engine::Component {
  VORLANE_COMPONENT(Receiver)

 public:
  std::vector<std::string> calls;
  bool disableOnHit = false;

  void OnFootstep() { calls.push_back("OnFootstep"); }
  void OnHit(int id) {
    calls.push_back("OnHit " + std::to_string(id));
    if (disableOnHit) GetComponent<Animator>()->SetEnabled(false);
  }
  void OnSound(const std::string& s) { calls.push_back("OnSound " + s); }
  // std::to_string writes 0.5 as "0.500000"; the first four characters leave "0.50".
  void OnScale(float f) { calls.push_back("OnScale " + std::to_string(f).substr(0, 4)); }

  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    // Built on the first message and shared by every Receiver after that; the instance that gets
    // the call comes in through Dispatch.
    static const auto table = engine::MessageTable<Receiver>()
                                  .On("OnFootstep", &Receiver::OnFootstep)
                                  .On("OnHit", &Receiver::OnHit)
                                  .On("OnSound", &Receiver::OnSound)
                                  .On("OnScale", &Receiver::OnScale);
    return table.Dispatch(*this, name, arg);
  }
};

class AnimationEventTest : public AnimTest {
 protected:
  // Wraps one clip in the smallest controller that plays it: one layer with one state.
  Animator* MakeWithClip(const std::string& clip, const char* name = "Hero") {
    return MakeAnimator(
        R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": )" + clip + "}]}]}", name);
  }
};

TEST_F(AnimationEventTest, EventsFireOnceEachInOrderOnTheFrameThatPassesThem) {
  Animator* a = MakeWithClip(R"({"length": 1.0, "events": [
      {"time": 0.5, "function": "B"}, {"time": 0.25, "function": "A"},
      {"time": 1.0, "function": "End"}, {"time": 0.0, "function": "Start"}]})");
  auto* log = a->gameObject().AddComponent<EventLog>();
  // Twelve frames run to 1.5 s, past the end of a clip that doesn't loop, so an event fired twice
  // would show up as an extra entry. The clip lists B before A, yet they arrive by time.
  Step(12, DT);
  ASSERT_EQ(log->Texts(), (std::vector<std::string>{"Start", "A", "B", "End"}));
  EXPECT_EQ(log->entries[0].frame, 1);
  EXPECT_EQ(log->entries[1].frame, 2);  // 0.25 is reached on the second pass
  EXPECT_EQ(log->entries[2].frame, 4);
  EXPECT_EQ(log->entries[3].frame, 8);
}

TEST_F(AnimationEventTest, AFrameThatSkipsSeveralLoopsFiresEveryPassedEventInOrder) {
  // A 0.1 s loop; one frame of 0.25 s passes it two and a half times.
  Animator* a = MakeWithClip(R"({"length": 0.1, "loop": true, "events": [
      {"time": 0.2, "function": "A"}, {"time": 0.8, "function": "B"}]})");
  auto* log = a->gameObject().AddComponent<EventLog>();
  // 0.25 s is 2.5 loops: A is passed at 0.2, 1.2 and 2.2, B at 0.8 and 1.8.
  Step(1, 0.25f);
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
  Step(1, 0.05f);  // 2.5 → 3.0: the third loop's B
  EXPECT_EQ(log->Texts().size(), 6u);
  Step(1, 0.05f);  // 3.0 → 3.5: the fourth loop's A
  EXPECT_EQ(log->Texts().size(), 7u);
  EXPECT_EQ(log->Texts().back(), "A");
}

TEST_F(AnimationEventTest, EventsReachHandlersByNameWithTheirArguments) {
  Animator* a = MakeWithClip(R"({"length": 1.0, "events": [
      {"time": 0.1, "function": "OnFootstep"},
      {"time": 0.2, "function": "OnHit", "int": 3},
      {"time": 0.3, "function": "OnSound", "string": "thud"},
      {"time": 0.4, "function": "OnScale", "float": 0.5},
      {"time": 0.5, "function": "NobodyListens"}]})");
  auto* r = a->gameObject().AddComponent<Receiver>();
  Step(8, DT);
  EXPECT_EQ(r->calls,
            (std::vector<std::string>{"OnFootstep", "OnHit 3", "OnSound thud", "OnScale 0.50"}));
  // An event nobody takes is not an error.
  EXPECT_FALSE(Logged("NobodyListens"));
}

TEST_F(AnimationEventTest, AHandlerThatSwitchesTheAnimatorOffStopsTheRestOfThePass) {
  Animator* a = MakeWithClip(R"({"length": 0.1, "loop": true, "events": [
      {"time": 0.5, "function": "OnHit", "int": 1}]})");
  auto* r = a->gameObject().AddComponent<Receiver>();
  r->disableOnHit = true;
  // 0.3 s is three loops, which would pass the event at 0.5, 1.5 and 2.5; the first call turns the
  // animator off and the other two are dropped.
  Step(1, 0.3f);
  EXPECT_EQ(r->calls.size(), 1u);
}

// The pooled death: the handler switches the object off (or destroys it) mid-pass.
class Despawner : public engine::Component {
  VORLANE_COMPONENT(Despawner)

 public:
  int calls = 0;
  bool destroy = false;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg&) override {
    if (name != "Die") return false;
    ++calls;
    if (destroy)
      world().Destroy(&gameObject());
    else
      gameObject().SetActive(false);
    return true;
  }
};

TEST_F(AnimationEventTest, AHandlerThatSwitchesTheObjectOffOrDestroysItIsSafe) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    Animator* a = MakeWithClip(R"({"length": 0.1, "loop": true, "events": [
        {"time": 0.5, "function": "Die"}]})",
                               destroy ? "Doomed" : "Pooled");
    auto* d = a->gameObject().AddComponent<Despawner>();
    d->destroy = destroy;
    // Taken before the step because the animator may be gone afterwards; the Ref can still be
    // asked whether the object exists.
    engine::Ref<engine::GameObject> go(&a->gameObject());
    Step(1, 0.3f);
    // The component and the object are read only where the object was switched off, since
    // destroying it takes the component along.
    if (!destroy) {
      EXPECT_EQ(d->calls, 1);
      EXPECT_FALSE(go->activeSelf());
    }
    Step(2, DT);
    EXPECT_EQ(static_cast<bool>(go), !destroy);
  }
}

TEST_F(AnimationEventTest, EventsOfALayerWithoutWeightDoNotPlay) {
  Animator* a = MakeAnimator(R"({"layers": [
      {"name": "Base", "states": [{"name": "S"}]},
      {"name": "Upper", "weight": 0, "states": [{"name": "U", "clip": {"length": 1.0, "loop": true,
        "events": [{"time": 0.5, "function": "Upper"}]}}]}]})");
  auto* log = a->gameObject().AddComponent<EventLog>();
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.0f);
  Step(8, DT);
  EXPECT_TRUE(log->entries.empty());
  a->SetLayerWeight(1, 1.0f);
  // Eight frames are one full loop, so the event is passed exactly once wherever in the loop the
  // layer's time stands when it gains weight.
  Step(8, DT);
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Upper"}));
}

TEST_F(AnimationEventTest, BothStatesOfATransitionPlayTheirEvents) {
  Animator* a = MakeAnimator(R"({"parameters": [{"name": "Go", "type": "trigger"}],
    "layers": [{"name": "Base", "states": [
      {"name": "A", "clip": {"length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "FromA"}]},
       "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "if"}], "duration": 1.0}]},
      {"name": "B", "clip": {"length": 1.0, "events": [{"time": 0.25, "function": "FromB"}]}}]}]})");
  auto* log = a->gameObject().AddComponent<EventLog>();
  Step(1, DT);
  a->SetTrigger("Go");
  Step(4, DT);  // A 0.125 → 0.625 and B 0 → 0.5 during the blend
  // B reaches 0.25 on the second of the four frames and A reaches 0.5 on the third, hence FromB
  // first.
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"FromB", "FromA"}));
}

}  // namespace
