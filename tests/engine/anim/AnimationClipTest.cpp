/*
 * Exercises the clip-playing Animation component against a lid whose height follows its position
 * curve, so the local y of the lid shows which clip time and weight were applied. The fixture
 * writes the clip table to the temporary assets folder. Most tests then load a small scene that
 * refers to it, start a clip, advance the world in fixed steps and compare the height. Others set
 * state times and weights by hand and call Sample, which poses the lid without a step. The last
 * two cover clips added from code and faulty table entries.
 */
#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animation;
using engine::AnimationState;
using engine::Vec3;
using engine::WrapMode;
using enginetest::AnimTest;
using enginetest::EventLog;

// An eighth of a second is exact in binary, so repeated steps add up without rounding: eight make
// exactly 1 s, and a clip ends on the expected step.
constexpr float DT = 0.125f;

// A lid that swings from 0° to 90° about x over one second, and slides up 1 m.
const char* kLidClips = R"({
  "Chest": [
    {"name": "open", "length": 1.0, "wrapMode": "Once",
     "curves": [{"path": "Lid", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]},
                {"path": "Lid", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}],
     "events": [{"time": 1.0, "function": "OnOpened"}]},
    {"name": "wobble", "length": 1.0, "wrapMode": "Loop",
     "curves": [{"path": "Lid", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]},
    {"name": "swing", "length": 1.0, "wrapMode": "PingPong",
     "curves": [{"path": "Lid", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]},
    {"name": "hold", "length": 1.0, "wrapMode": "ClampForever",
     "curves": [{"path": "Lid", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]}
  ]
})";

class AnimationClipTest : public AnimTest {
 protected:
  AnimationClipTest() {
    // The scene in Loaded names a clip set but no table, so its clips come from this file. It has
    // to be written before that scene is loaded.
    Write("clips/legacy.json", kLidClips);
    chest_ = Make("Chest");
    lid_ = Make("Lid");
    lid_->transform().SetParent(&chest_->transform(), false);
    Write("scenes/unused.json", "{}");
  }
  Animation* MakeAnimation() {
    auto* a = chest_->AddComponent<Animation>();
    // Fields a scene file would set; the clip set is read at the first use.
    a->SetClip("open");
    return a;
  }
  // Points lid_ at the lid of the loaded scene, so LidY follows the animated object. chest_ is
  // left as it was, so tests using this reach the animated object through the returned component.
  Animation* Loaded() {
    Write("scenes/Chest.json", R"({"objects": [{"name": "Box", "components": [
      {"type": "Animation", "clipSet": "Chest", "clip": "open"}],
      "children": [{"name": "Lid"}]}]})");
    EXPECT_TRUE(world().scenes().LoadScene("Chest"));
    auto* go = world().Find("Box");
    lid_ = world().Find("Box/Lid");
    return go->GetComponent<Animation>();
  }
  float LidY() const { return lid_->transform().localPosition().y; }

  engine::GameObject* chest_;
  engine::GameObject* lid_;
};

TEST_F(AnimationClipTest, AClipSetIsReadFromTheClipTable) {
  Animation* a = Loaded();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->clipCount(), 4);
  ASSERT_NE(a->State("open"), nullptr);
  EXPECT_FLOAT_EQ(a->State("open")->length(), 1.0f);
  EXPECT_EQ(a->State("open")->wrapMode(), WrapMode::Once);
  EXPECT_EQ(a->State("wobble")->wrapMode(), WrapMode::Loop);
  EXPECT_EQ((*a)["missing"], nullptr);
  EXPECT_EQ(a->clip(), "open");
  // Naming a clip in the scene selects it for Play() without arguments but does not start it.
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationClipTest, AOnceClipPlaysToItsEndStopsAndHoldsTheEndPose) {
  Animation* a = Loaded();
  auto* log = a->gameObject().AddComponent<EventLog>();
  ASSERT_TRUE(a->Play());
  EXPECT_TRUE(a->IsPlaying("open"));
  Step(4, DT);
  EXPECT_FLOAT_EQ(LidY(), 0.5f);
  Step(4, DT);
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
  EXPECT_FALSE(a->IsPlaying("open"));
  EXPECT_FALSE(a->isPlaying());
  // The event sits exactly at the clip's length, so it must fire on the step that also stops the
  // clip. The further steps below must not fire it again.
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"OnOpened"});
  Step(4, DT);
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
  EXPECT_NEAR(engine::Angle(lid_->transform().localRotation(), engine::Euler(90, 0, 0)), 0.0f,
              0.01f);
  EXPECT_EQ(log->entries.size(), 1u);
  // Played again from its end, it starts over.
  a->Play("open");
  Step(2, DT);
  EXPECT_FLOAT_EQ(LidY(), 0.25f);
}

// Jumping to the end after Play must still pose the lid on the next step, although the clip stops
// in that same step. The state keeps its time of 1 afterwards, whereas Stop() puts it back to 0.
TEST_F(AnimationClipTest, PlayThenNormalisedTimeOneHoldsTheLastPose) {
  Animation* a = Loaded();
  a->Play("open");
  a->State("open")->SetNormalizedTime(1.0f);
  Step(1, DT);
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
  EXPECT_FALSE(a->isPlaying());
  Step(5, DT);
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
  EXPECT_FLOAT_EQ(a->State("open")->normalizedTime(), 1.0f);
}

TEST_F(AnimationClipTest, LoopAndPingPongKeepPlayingAndWrapTheirPose) {
  struct Case {
    const char* clip;
    float afterOneAndAQuarter;
  };
  for (const Case& c : {Case{"wobble", 0.25f}, Case{"swing", 0.75f}}) {
    SCOPED_TRACE(c.clip);
    Animation* a = Loaded();
    a->Play(c.clip);
    Step(10, DT);  // 1.25 s
    EXPECT_TRUE(a->IsPlaying(c.clip));
    // The state's time runs on unwrapped and just the pose wraps: at 1.25 the loop is 0.25 into
    // its second pass, while the ping-pong is on its way back at 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(a->State(c.clip)->normalizedTime(), 1.25f);
    EXPECT_FLOAT_EQ(LidY(), c.afterOneAndAQuarter);
  }
}

TEST_F(AnimationClipTest, ClampForeverHoldsTheEndAndStaysPlaying) {
  Animation* a = Loaded();
  a->Play("hold");
  Step(12, DT);
  EXPECT_TRUE(a->IsPlaying("hold"));
  // Twelve steps are 1.5 s, yet the time reads 1: this mode clamps the time itself, where the
  // looping modes let it grow. Unlike a Once clip, it still counts as playing.
  EXPECT_FLOAT_EQ(a->State("hold")->time(), 1.0f);
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
}

TEST_F(AnimationClipTest, SampleAppliesTheCurvesNowEvenAtTimeScaleZero) {
  Animation* a = Loaded();
  world().time().SetTimeScale(0.0f);
  a->Play("open");
  AnimationState* s = a->State("open");
  s->SetNormalizedTime(0.5f);
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 0.5f);
  EXPECT_NEAR(engine::Angle(lid_->transform().localRotation(), engine::Euler(45, 0, 0)), 0.0f,
              0.01f);
  Step(3, DT);
  EXPECT_FLOAT_EQ(s->normalizedTime(), 0.5f);  // time scale 0 holds it
  // Driving the time by hand each frame, as the button animation does.
  s->SetTime(0.75f);
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 0.75f);
}

TEST_F(AnimationClipTest, SpeedAndStopWork) {
  Animation* a = Loaded();
  a->Play("wobble");
  a->State("wobble")->SetSpeed(2.0f);
  Step(2, DT);
  // Two steps of 0.125 s at double speed give 0.5.
  EXPECT_FLOAT_EQ(a->State("wobble")->normalizedTime(), 0.5f);
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(a->State("wobble")->time(), 0.0f);
  Step(2, DT);
  EXPECT_FLOAT_EQ(LidY(), 0.5f);  // the pose stays where it was
}

TEST_F(AnimationClipTest, ACrossFadeBlendsWeightsAndStopsTheOldClip) {
  Animation* a = Loaded();
  a->Play("hold");
  Step(8, DT);
  ASSERT_TRUE(a->CrossFade("open", 0.5f));
  // Two steps are 0.25 s, half of the 0.5 s fade. The incoming clip advances while it fades in,
  // hence its pose of 0.25: 0.5 * 1 + 0.5 * 0.25 = 0.625.
  Step(2, DT);
  EXPECT_FLOAT_EQ(a->State("open")->weight(), 0.5f);
  EXPECT_FLOAT_EQ(a->State("hold")->weight(), 0.5f);
  // Half of hold's end (1) and half of open at 0.25.
  EXPECT_FLOAT_EQ(LidY(), 0.625f);
  Step(2, DT);
  EXPECT_FALSE(a->IsPlaying("hold"));
  EXPECT_FLOAT_EQ(a->State("open")->weight(), 1.0f);
}

TEST_F(AnimationClipTest, AHigherLayerTakesItsWeightFirstAndAnAdditiveClipAddsItsChange) {
  Animation* a = Loaded();
  a->Play("hold");
  Step(8, DT);
  ASSERT_FLOAT_EQ(LidY(), 1.0f);
  // Sets a state up directly instead of through Play, so layer, weight and time are exactly those
  // given. No step follows in this test, so the times stay put between samples.
  auto enable = [&](const char* name, int layer, float weight, float time) {
    AnimationState* s = a->State(name);
    s->SetLayer(layer);
    s->SetWeight(weight);
    s->SetTime(time);
    s->SetEnabled(true);
    return s;
  };
  // Half for the wobble on layer 1 at 0.5; the hold below gets the other half, at 1.
  enable("wobble", 1, 0.5f, 0.5f);
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 0.75f);
  // A swing added at half weight, halfway up its curve: +0.25 over the blend.
  AnimationState* add = enable("swing", 100, 0.5f, 0.5f);
  add->SetBlendMode(engine::AnimationBlendMode::Additive);
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 1.0f);
  // Alone, it adds to the lid's rest pose, and sampling again does not add twice.
  a->State("hold")->SetEnabled(false);
  a->State("wobble")->SetEnabled(false);
  lid_->transform().SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 2.25f);
  // The lid was moved to 2 by hand, and 0.5 * 0.5 is added to that. Taking the already posed
  // height as the new base would give 2.5 here, so the component must tell its own result from a
  // move made outside.
  a->Sample();
  EXPECT_FLOAT_EQ(LidY(), 2.25f);
}

TEST_F(AnimationClipTest, ClipsAddedInCodePlayAndABadClipOrNameIsLogged) {
  auto* a = chest_->AddComponent<Animation>();
  auto clip = std::make_shared<engine::AnimClip>();
  clip->length = 0.5f;
  clip->wrapMode = WrapMode::Loop;
  clip->events.push_back({0.5f, "Tick", {}});
  ASSERT_TRUE(a->AddClip(clip, "tick"));
  auto* log = chest_->AddComponent<EventLog>();
  a->Play("tick");
  // Eight steps are 1 s, twice the 0.5 s length. The event lies on the loop's seam and must fire
  // once per pass, neither skipped nor doubled when the time wraps.
  Step(8, DT);  // two loops
  EXPECT_EQ(log->entries.size(), 2u);
  auto bad = std::make_shared<engine::AnimClip>();
  bad->length = 0.0f;
  EXPECT_FALSE(a->AddClip(bad, "zero"));
  EXPECT_FALSE(a->Play("absent"));
  EXPECT_TRUE(Logged("no clip \"absent\""));
}

// Faulty clips are dropped one by one, so "ok" survives and the scene still loads. Messages count
// clips from 1, which makes "bad" clip 2 and "odd" clip 3. A set name absent from the table is
// logged too.
TEST_F(AnimationClipTest, ABadClipTableEntryIsLoggedAndTheRestStays) {
  Write("clips/broken.json", R"({"Box": [
    {"name": "ok", "length": 1.0},
    {"name": "bad", "length": -1},
    {"name": "odd", "length": 1.0, "wrapMode": "Sometimes"}
  ]})");
  Write("scenes/Broken.json", R"({"objects": [{"name": "Box", "components": [
    {"type": "Animation", "clipTable": "broken", "clipSet": "Box"}]},
    {"name": "Other", "components": [{"type": "Animation", "clipTable": "broken", "clipSet": "Nope"}]}]})");
  ASSERT_TRUE(world().scenes().LoadScene("Broken"));
  auto* a = world().Find("Box")->GetComponent<Animation>();
  EXPECT_EQ(a->clipCount(), 1);
  EXPECT_TRUE(Logged("clips/broken.json: clip set \"Box\" clip 2: \"length\""));
  EXPECT_TRUE(Logged("clips/broken.json: clip set \"Box\" clip 3: \"wrapMode\": no such value"));
  EXPECT_TRUE(Logged("clips/broken.json: no clip set \"Nope\""));
}

}  // namespace
