/*
 * Drives small controllers through transitions, parameters and direct jumps, and checks where the
 * state machine stands after a counted number of frames. Tests set parameters between steps;
 * conditions are looked at when a pass runs, while Play, CrossFade and switching back on show
 * their effect at once, before another step. State times are normalised: a frame adds its time,
 * scaled by any speed, divided by the clip's length. The expected values are worked out from that
 * and the 0.125 s frame.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animator;
using enginetest::AnimTest;

constexpr float DT = 0.125f;  // exact in binary, so normalised times compare exactly

// Idle leaves for Attack only with the trigger set and at 0.5 of a loop. Attack returns without
// conditions when it ends. Among the transitions only the anyState entry leads to Death, and Death
// has no way out. Run has no transitions of its own, and its rate is taken from Speed, which
// starts at 0.5.
const char* kMachine = R"({
  "parameters": [
    {"name": "Attack", "type": "trigger"},
    {"name": "Dead", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0.5},
    {"name": "MoveID", "type": "int", "default": 2}
  ],
  "layers": [{
    "name": "Base",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "tag": "EndIdle", "clip": {"length": 1.0, "loop": true},
       "transitions": [{"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}],
                        "exitTime": 0.5, "duration": 0.25}]},
      {"name": "Attack", "tag": "Swing", "clip": {"length": 0.5},
       "transitions": [{"to": "Idle", "exitTime": 1.0}]},
      {"name": "Death", "clip": {"length": 2.0}},
      {"name": "Run", "clip": {"length": 1.0, "loop": true}, "speedParameter": "Speed"}
    ],
    "anyState": [{"to": "Death", "conditions": [{"parameter": "Dead", "mode": "if"}]}]
  }]
})";

class AnimatorStateMachineTest : public AnimTest {};

TEST_F(AnimatorStateMachineTest, TriggerWaitsForExitTimeThenBlendsAndIsConsumed) {
  Animator* a = MakeAnimator(kMachine);
  Step(6, DT);  // Idle at 0.75: this loop's exit point has passed
  // Set after the exit point, so it has to outlast the wait; were it cleared at the end of a pass,
  // the attack would be lost.
  a->SetTrigger("Attack");
  EXPECT_TRUE(a->GetBool("Attack"));
  Step(4, DT);  // 1.25: still waiting for the next loop's 0.5
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetBool("Attack"));
  Step(2, DT);  // 1.5 reached: the transition starts on the next pass
  Step(1, DT);
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_FALSE(a->GetBool("Attack"));  // consumed
  // During the blend the current state is still the source.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Attack"));
  Step(1, DT);  // 0.25 s blend done
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  // Attack has run for both blend frames, 0.25 s of its 0.5 s.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // Attack ends at its exit time 1 and goes straight back to Idle.
  Step(3, DT);
  // Two frames bring Attack to 1.0; the third takes the exit, which has no duration, so Idle is
  // current at once.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(a->GetBool("Attack"));
}

TEST_F(AnimatorStateMachineTest, AnyStateTransitionFiresFromEveryStateButNotIntoItselfAgain) {
  Animator* a = MakeAnimator(kMachine);
  a->Play("Run");
  Step(2, DT);
  a->SetBool("Dead", true);
  Step(1, DT);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  Step(4, DT);
  // The flag stays set but Death is not restarted each pass.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  // Death lasts 2 s, so four frames add 0.5 / 2 = 0.25; a restart on each pass would hold the time
  // near its start.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t + 4 * DT / 2.0f);
}

TEST_F(AnimatorStateMachineTest, NormalisedTimeIsUnwrappedForLoopingAndFinishedStates) {
  Animator* a = MakeAnimator(kMachine);
  Step(20, DT);  // 2.5 s on a 1 s loop
  auto info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_FLOAT_EQ(info.normalizedTime, 2.5f);
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  a->Play("Death");
  Step(24, DT);  // 3 s on a 2 s clip that does not loop
  // The info is a copy taken at the time of the call and must be fetched again after stepping.
  info = a->GetCurrentAnimatorStateInfo(0);
  // 3 s / 2 s = 1.5: the time runs on past 1 though the clip has ended.
  EXPECT_FLOAT_EQ(info.normalizedTime, 1.5f);
  EXPECT_FALSE(info.loop);
}

TEST_F(AnimatorStateMachineTest, StateNamesAndTagsAreReadableByHash) {
  Animator* a = MakeAnimator(kMachine);
  Step(1, DT);
  auto info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsTag("EndIdle"));
  EXPECT_FALSE(info.IsTag("Swing"));
  // IsName takes the short name or the one qualified by its layer, and each has a hash of its own.
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base.Idle"));
  EXPECT_FALSE(info.IsName("Other.Idle"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base.Idle"));
  EXPECT_EQ(info.tagHash, Animator::StringToHash("EndIdle"));
  // Hashes are case-sensitive.
  EXPECT_NE(Animator::StringToHash("RunSpeed"), Animator::StringToHash("Runspeed"));
}

TEST_F(AnimatorStateMachineTest, ParametersByHashAndByNameAreTheSameAndStartAtTheirDefaults) {
  Animator* a = MakeAnimator(kMachine);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(a->GetInteger("MoveID"), 2);
  const int speed = Animator::StringToHash("Speed");
  a->SetFloat(speed, 0.75f);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.75f);
  a->SetInteger("MoveID", 7);
  EXPECT_EQ(a->GetInteger(Animator::StringToHash("MoveID")), 7);
  a->SetTrigger("Attack");
  a->ResetTrigger(Animator::StringToHash("Attack"));
  EXPECT_FALSE(a->GetBool("Attack"));
}

// Parameters are found by hash from a table of the controller in use: a new controller
// brings its own, every parameter of it found and none of the old one's.
TEST_F(AnimatorStateMachineTest, AnotherControllerBringsItsOwnParameters) {
  Animator* a = MakeAnimator(kMachine);
  std::string names = R"({"parameters": [)";
  // P0 to P39, each with its own index as default, so a lookup that lands on the wrong entry reads
  // a wrong number.
  for (int i = 0; i < 40; ++i)
    names += (i ? "," : "") + std::string(R"({"name": "P)") + std::to_string(i) +
             R"(", "type": "int", "default": )" + std::to_string(i) + "}";
  // Written here and not through MakeAnimator, as the animator that already runs kMachine has to
  // change controllers.
  Write("animators/Wide.json", names + R"(, {"name": "MoveID", "type": "float"}],
      "layers": [{"name": "Base", "states": [{"name": "S", "clip": {"length": 1.0}}]}]})");
  a->SetController("Wide");
  ASSERT_NE(a->controller(), nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(a->GetInteger("P" + std::to_string(i)), i) << i;
  EXPECT_FALSE(a->HasParameter(Animator::StringToHash("Speed")));
  a->SetFloat("MoveID", 1.5f);  // an int before, a float now
  EXPECT_FLOAT_EQ(a->GetFloat("MoveID"), 1.5f);
  EXPECT_EQ(log().Count("no float parameter with hash"), 0);
}

TEST_F(AnimatorStateMachineTest, UnknownOrMistypedParametersAreLoggedOnceAndIgnored) {
  Animator* a = MakeAnimator(kMachine);
  for (int i = 0; i < 3; ++i) a->SetFloat("Sped", 1.0f);
  // Three calls, one line: repeats for the same hash are kept quiet. Dead has another hash, so it
  // adds a second line below.
  EXPECT_EQ(log().Count("no float parameter with hash"), 1);
  a->SetFloat("Dead", 1.0f);  // a bool
  EXPECT_EQ(log().Count("no float parameter with hash"), 2);
  EXPECT_FALSE(a->GetBool("Dead"));
  EXPECT_FLOAT_EQ(a->GetFloat("Sped"), 0.0f);
}

TEST_F(AnimatorStateMachineTest, ConditionModesCompareAsTheySay) {
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    float value;
    bool fires;
  };
  // The boundary rows show that greater and less are strict: 0.5 against 0.5 fires neither. The
  // bool rows give their value as 1 for true and 0 for false.
  const Case cases[] = {
      {"float", "greater", 0.5f, 0.6f, true},
      {"float", "greater", 0.5f, 0.5f, false},
      {"float", "less", 0.5f, 0.4f, true},
      {"float", "less", 0.5f, 0.5f, false},
      {"int", "equals", 3, 3, true},
      {"int", "equals", 3, 4, false},
      {"int", "notEqual", 3, 4, true},
      {"int", "notEqual", 3, 3, false},
      {"int", "greater", 3, 4, true},
      {"bool", "if", 0, 1, true},
      {"bool", "if", 0, 0, false},
      {"bool", "ifNot", 0, 0, true},
      {"bool", "ifNot", 0, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.value));
    // The extra pair of braces around parameters, layers, states, transitions and conditions makes
    // each an array of objects: nlohmann::json turns a list made up only of string-keyed pairs
    // into an object.
    nlohmann::json j = {
        {"parameters", {{{"name", "P"}, {"type", c.type}}}},
        {"layers",
         {{{"name", "Base"},
           {"states",
            {{{"name", "A"},
              {"transitions",
               {{{"to", "B"},
                 {"conditions",
                  {{{"parameter", "P"}, {"mode", c.mode}, {"threshold", c.threshold}}}}}}}},
             {{"name", "B"}}}}}}}};
    std::string name = "Cond" + std::to_string(n++);
    Animator* a = MakeAnimator(j.dump(), name.c_str());
    // The setter has to match the declared type, since a mistyped set is ignored and the case
    // would test the default instead.
    if (std::string(c.type) == "float") a->SetFloat("P", c.value);
    if (std::string(c.type) == "int") a->SetInteger("P", static_cast<int>(c.value));
    if (std::string(c.type) == "bool") a->SetBool("P", c.value != 0.0f);
    // One pass is enough: the transition has neither exit time nor duration.
    Step(1, DT);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires);
  }
}

TEST_F(AnimatorStateMachineTest, PlayAndCrossFadeJumpToAStateAtANormalisedTime) {
  Animator* a = MakeAnimator(kMachine);
  a->Play("Death", 0, 0.25f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  // 0.25 s of a 2 s clip adds 0.125 to the 0.25 it was started at.
  Step(2, DT);
  // Play without a time keeps the time of the state already playing...
  a->Play(Animator::StringToHash("Base.Death"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f);
  // ...and a time restarts it there.
  a->Play("Death", -1, 0.0f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  // A fade over half of Death's 2 s.
  a->CrossFade("Run", 0.5f, 0, 0.5f);
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);
  // Half of 2 s is 1 s, or eight frames: the fade is still on after seven and over after the
  // eighth.
  Step(7, DT);
  EXPECT_TRUE(a->IsInTransition(0));
  Step(1, DT);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));

  a->Play("Nowhere");
  EXPECT_TRUE(Logged("has no state with hash"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorStateMachineTest, SpeedParameterAndAnimatorSpeedScaleStateTime) {
  Animator* a = MakeAnimator(kMachine);
  a->Play("Run");
  a->SetFloat("Speed", 2.0f);
  // 0.25 s at rate 2 on a 1 s clip gives 0.5. The animator's own speed then multiplies in: 2 × 0.5
  // = 1, so the next two frames add 0.25.
  Step(2, DT);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  a->SetSpeed(0.5f);
  Step(2, DT);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
}

TEST_F(AnimatorStateMachineTest, TimeScaleZeroHoldsNormalAnimatorsButNotUnscaledOnes) {
  Animator* a = MakeAnimator(kMachine, "Scaled");
  Animator* ui = MakeAnimator(kMachine, "Unscaled");
  ui->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  world().time().SetTimeScale(0.0f);
  Step(4, DT);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_FLOAT_EQ(ui->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorStateMachineTest, SwitchingTheObjectOffAndOnResetsParametersAndStates) {
  Animator* a = MakeAnimator(kMachine);
  a->SetBool("Dead", true);
  a->SetInteger("MoveID", 9);
  Step(3, DT);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
  a->gameObject().SetActive(false);
  Step(1, DT);
  a->gameObject().SetActive(true);
  // No step has run since the object came back: the reset is done by the time SetActive returns.
  EXPECT_FALSE(a->GetBool("Dead"));
  EXPECT_EQ(a->GetInteger("MoveID"), 2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorStateMachineTest, ADisabledAnimatorDoesNotAdvance) {
  Animator* a = MakeAnimator(kMachine);
  Step(2, DT);
  a->SetEnabled(false);
  Step(4, DT);
  // The state stood at 0.25 when the animator was disabled, so the 0 read below is a restart and
  // not a resumed pause.
  a->SetEnabled(true);
  // Re-enabled: a fresh start, as after a pooled respawn.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

}  // namespace
