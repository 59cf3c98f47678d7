/*
 * Tests a puzzle in which three breakers spell a code and a lever checks it, from a restored state
 * string to the receiver's firing and the lights. The fixture builds the breakers, the receiver
 * and the lights before the puzzle that points at them, and restores the puzzle's state last. The
 * tests then turn breakers or pull the lever and run the clock to chosen moments, since verdict,
 * sounds, flash and firing come at different times.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ClipPlayer.h"
#include "game/world/puzzles/SequencePuzzleInteractiveObject.h"
#include "game/world/puzzles/SwitchInteractiveInput.h"
#include "game/world/puzzles/SwitchSequencePuzzle.h"
#include "tests/game/world/PuzzleFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

std::shared_ptr<engine::AnimClip> Clip(const std::string& name, float length) {
  auto c = std::make_shared<engine::AnimClip>();
  c->name = name;
  c->length = length;
  c->wrapMode = engine::WrapMode::Once;
  c->curves.push_back({"", engine::CurveProperty::Position,
                       {{0.0f, Vec3(0.0f)}, {length, Vec3(0.0f, 0.5f, 0.0f)}}});
  return c;
}

// Three breakers with the positions A, B and C and a check lever with its two lights, the
// code "CAB".
class SwitchSequencePuzzleTest : public testing::PuzzleFixture {
 protected:
  // A breaker is two objects: one the player uses, and one that holds the animation and the
  // positions and refers to the first. The second stays inactive until all of this is set, so that
  // it wakes complete.
  SwitchInteractiveInput* Breaker(const std::string& name, float x) {
    auto* object = Usable<SequencePuzzleInteractiveObject>(name + "Use", Vec3(x, 0.0f, 2.0f));
    engine::GameObject* go = Make(name, Vec3(x, 0.0f, 2.5f));
    go->SetActive(false);
    auto* a = go->AddComponent<engine::Animation>();
    auto* in = go->AddComponent<SwitchInteractiveInput>();
    for (const char* v : {"A", "B", "C"}) {
      const std::string clip = std::string("to") + v;
      a->AddClip(Clip(clip, 0.3f), clip);
      // Pairs a letter with the clip that turns to it, "B" with "toB". The list order matters: a
      // turn from A leads to B.
      in->inputStates.push_back({v, clip});
    }
    in->switchObject.Reset(object);
    go->SetActive(true);
    Restore(*object, "00@0^");
    return in;
  }
  // The puzzle restored from `state`; `configure` sets editor values before it wakes.
  template <typename F>
  SwitchSequencePuzzle* Panel(const std::string& state, F&& configure) {
    // A test may build several panels; `breakers`, `success` and `error` then refer to the newest.
    breakers.clear();
    for (int i = 0; i < 3; ++i) breakers.push_back(Breaker("Breaker" + std::to_string(i), 4.0f * i - 4.0f));
    PayPhone* line = Line("Transformer");
    success = MakeWith<engine::Renderer>("SuccessLight", {0, 2, 2});
    error = MakeWith<engine::Renderer>("ErrorLight", {0, 2, 2});
    auto* p = Usable<SwitchSequencePuzzle>("Breakers", Vec3(0.0f, 0.0f, 2.0f), [&](SwitchSequencePuzzle& s) {
      s.keyName = "CAB";
      s.saveState = true;
      s.initReceiver = true;
      s.deactivateOnPress = true;
      s.receiver.Reset(line);
      // The order here is the reading order: breaker 0 gives the code's first letter.
      for (auto* b : breakers) s.inputDevice.emplace_back(b);
      s.successLightRenderer = success;
      s.errorLightRenderer = error;
      s.disabledMessage = {"The breakers won't hold. <Wrong> order."};
      s.correctInputSound = "SndPumpFill";
      s.incorrectInputSound = "SndHitGlass01";
      auto* a = s.gameObject().AddComponent<engine::Animation>();
      a->AddClip(Clip("pull", 0.5f), "pull");
      s.switchAnimation = a;
      s.animationName = "pull";
      // Runs after the values above, so a test can override them, as the auto-check test does with
      // the lever's clip.
      configure(s);
    });
    // In "00CAB@1Transformer+C/A/B^" the digit after the @ tells solved from unsolved, the
    // receiver's id follows, and after the + comes one position per breaker.
    Restore(*p, state);
    Step(2);
    return p;
  }
  SwitchSequencePuzzle* Panel(const std::string& state) {
    return Panel(state, [](SwitchSequencePuzzle&) {});
  }
  void Turn(int breaker) {
    auto* o = breakers[static_cast<size_t>(breaker)]->switchObject.Get();
    ASSERT_TRUE(o->ready());
    o->OnInteract();
    // Outlasts the breaker's 0.3 s clip, so the new position is in before the next step.
    RunFor(1.2f);
  }
  static float Glow(engine::Renderer* r) { return SwitchSequencePuzzle::Glow(r); }
  bool LeverReturned(SwitchSequencePuzzle& p) {
    auto* player = p.GetComponent<engine::ClipPlayer>();
    // True once the lever has last run backwards and come to rest; without a player it counts as
    // not returned.
    return player && !player->isPlaying() && player->direction() == engine::ClipDirection::Reverse;
  }

  std::vector<SwitchInteractiveInput*> breakers;
  engine::Renderer* success = nullptr;
  engine::Renderer* error = nullptr;
};

// An unsolved puzzle's error light rests at 1.0, not 0.2, which still leaves room for the flash to
// 2.0 on a wrong order.
TEST_F(SwitchSequencePuzzleTest, TheLightsShowAfterAReloadWhetherItIsSolved) {
  struct Case {
    const char* state;
    float success, error;
  } cases[] = {
      {"00CAB@1Transformer+C/A/B^", 2.0f, 0.2f},
      {"00CAB@0Transformer+A/A/A^", 0.2f, 1.0f},
  };
  for (const Case& c : cases) {
    Panel(c.state);
    EXPECT_FLOAT_EQ(Glow(success), c.success) << c.state;
    EXPECT_FLOAT_EQ(Glow(error), c.error) << c.state;
  }
}

TEST_F(SwitchSequencePuzzleTest, ASolvedPuzzlesBreakersStayLockedAfterAReload) {
  SwitchSequencePuzzle* p = Panel("00CAB@1Transformer+C/A/B^");
  RunFor(0.5f);
  for (size_t i = 0; i < breakers.size(); ++i) {
    EXPECT_FALSE(breakers[i]->switchObject->isActive()) << i;
    EXPECT_EQ(breakers[i]->state(), std::string(1, "CAB"[i]));
  }
  EXPECT_TRUE(p->on);
  // Restoring a solved puzzle must not fire its receiver again.
  EXPECT_EQ(Fired("Transformer"), 0);
}

TEST_F(SwitchSequencePuzzleTest, TheRightOrderFlashesFiresOnceAndLocksTheBreakers) {
  SwitchSequencePuzzle* p = Panel("00CAB@0Transformer+C/A/A^");
  Turn(2);  // A to B: "CAB"
  EXPECT_FALSE(p->on);  // only the lever checks
  const int correct = PlayedClip("SndPumpFill");
  p->OnInteract();
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: CAB against : CAB"));
  // The verdict is set within the call, before any frame is stepped; the firing comes later.
  EXPECT_TRUE(p->success);
  // The lever's clip (0.5 s), then the rise (0.5 s): the firing at the top.
  RunFor(0.8f);
  EXPECT_EQ(Fired("Transformer"), 0);
  // At 0.8 s the clip has ended and the rise is about 0.3 s in, so the glow has left its resting
  // 0.2 while the receiver still waits.
  EXPECT_GT(Glow(success), 0.2f);
  RunFor(0.4f);
  EXPECT_EQ(PlayedClip("SndPumpFill"), correct + 1);
  EXPECT_FLOAT_EQ(Glow(error), 0.2f);
  RunFor(0.5f);
  EXPECT_EQ(Fired("Transformer"), 1);
  EXPECT_TRUE(p->on);
  EXPECT_FLOAT_EQ(Glow(success), 2.0f);  // held
  RunFor(1.5f);
  EXPECT_FLOAT_EQ(Glow(success), 0.2f);  // back to the glow it had
  EXPECT_TRUE(LeverReturned(*p));
  for (auto* b : breakers) EXPECT_FALSE(b->switchObject->isActive());
  EXPECT_EQ(p->state(), "01CAB@1Transformer+C/A/B^");

  // Pulled again after the win: nothing fires, nothing toggles back.
  p->OnInteract();
  // Longer than the 3.2 s run after the first pull, so a second firing would have shown by now.
  RunFor(4.0f);
  EXPECT_EQ(Fired("Transformer"), 1);
  EXPECT_TRUE(p->on);
  EXPECT_EQ(p->state(), "01CAB@1Transformer+C/A/B^");
}

TEST_F(SwitchSequencePuzzleTest, AWrongOrderSaysSoAndFlashesTheErrorLight) {
  SwitchSequencePuzzle* p = Panel("00CAB@0Transformer+A/A/A^");
  const int wrong = PlayedClip("SndHitGlass01");
  p->OnInteract();
  EXPECT_FALSE(p->success);
  // The error sound plays within the pull and again with the flash, hence one more here and two
  // more below.
  EXPECT_EQ(PlayedClip("SndHitGlass01"), wrong + 1);
  SlideIn();
  EXPECT_TRUE(WindowOpen());
  EXPECT_NE(window().messageWindowLabel->text().find("order."), std::string::npos);
  RunFor(1.0f);  // the clip and the error light's rise
  EXPECT_EQ(PlayedClip("SndHitGlass01"), wrong + 2);
  EXPECT_FLOAT_EQ(Glow(error), 2.0f);
  RunFor(2.0f);
  EXPECT_FLOAT_EQ(Glow(error), 1.0f);
  EXPECT_FALSE(p->on);
  EXPECT_EQ(Fired("Transformer"), 0);
}

TEST_F(SwitchSequencePuzzleTest, WithAutoCheckTheLastTurnWinsWithoutTheLever) {
  SwitchSequencePuzzle* p = Panel("00CAB@0Transformer+C/A/A^", [](SwitchSequencePuzzle& s) {
    s.autoCheckSequence = true;
    s.switchAnimation.Reset();
  });
  const int correct = PlayedClip("SndPumpFill");
  auto* o = breakers[2]->switchObject.Get();
  // Used directly and not through Turn, whose 1.2 s would run past the moments measured below.
  o->OnInteract();
  // The breaker's clip, then the check: the sound at once, the firing 0.25 s (and a frame) on.
  for (int i = 0; i < 60 && PlayedClip("SndPumpFill") == correct; ++i) Step();
  ASSERT_EQ(PlayedClip("SndPumpFill"), correct + 1);
  // 0.2 s after the sound is still short of the 0.25 s delay; the next run passes it.
  RunFor(0.2f);
  EXPECT_FALSE(p->on);
  RunFor(0.5f);
  EXPECT_TRUE(p->on);
  EXPECT_EQ(Fired("Transformer"), 1);
  RunFor(0.5f);
  for (auto* b : breakers) EXPECT_FALSE(b->switchObject->isActive());
}

}  // namespace
}  // namespace vorlane
