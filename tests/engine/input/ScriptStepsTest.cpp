// Script steps that look into the world: waits, walks, presses on located targets, and the
// run's milestone and forbidden-line checks.
#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptHost.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/engine/input/CapturedLog.h"

namespace engine {
namespace {

// A world the test moves by hand: probes, located targets and a walker in the ground plane.
struct FakeHost : ScriptHost {
  std::map<std::string, std::string, std::less<>> probes;
  std::map<std::string, Vec2, std::less<>> targets;
  Vec3 walker{0.0f};
  std::map<std::string, Vec3, std::less<>> objects;
  std::optional<Vec2> aim;

  std::optional<Vec2> Locate(std::string_view kind, std::string_view name) override {
    auto it = targets.find(std::string(kind) + ":" + std::string(name));
    if (it == targets.end()) return std::nullopt;
    return it->second;
  }
  Walk WalkToward(std::string_view object, std::optional<Vec3> point, float within) override {
    Walk w;
    auto it = objects.find(object);
    if (it == objects.end() && !point) return w;
    const Vec3 to = point ? *point : it->second;
    const Vec2 d(to.x - walker.x, to.z - walker.z);
    w.found = true;
    w.distance = std::sqrt(d.x * d.x + d.y * d.y);
    w.arrived = w.distance <= within;
    if (!w.arrived) w.vector = d / w.distance;
    return w;
  }
  std::optional<Vec2> AimVector() override { return aim; }
  std::optional<std::string> Probe(std::string_view name) override {
    auto it = probes.find(name);
    if (it == probes.end()) return std::nullopt;
    return it->second;
  }
};

class ScriptStepsTest : public ::testing::Test {
 protected:
  void Use(std::string_view text) {
    auto source = std::make_unique<ScriptedInputSource>();
    script = source.get();
    ASSERT_TRUE(script->Parse(text, "steps.json")) << Lines();
    script->SetHost(&host);
    input.SetSource(std::move(source));
  }
  // One frame of 0.1 s.
  void Frame() {
    ++frame;
    input.BeginFrame(static_cast<float>(frame) * 0.1f, frame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Say(std::string_view line) { script->OnLogLine(LogLevel::Info, line); }
  std::string Lines() const {
    std::string all;
    for (const auto& line : captured.log.Captured()) all += line.text + "\n";
    return all;
  }

  testing::CapturedLog captured;
  FakeHost host;
  Input input;
  ScriptedInputSource* script = nullptr;
  int frame = 0;
};

// A wait holds back every later event until its line or probe comes; "after" counts from when
// the previous event ran, so the press after a wait comes its delay after the wait ended.
TEST_F(ScriptStepsTest, WaitsHoldLaterEventsUntilTheirConditionAndAfterCountsFromThen) {
  Use(R"({"events": [
    {"time": 0, "do": "wait", "log": "LOADING DONE"},
    {"after": 0.5, "do": "hold", "button": "Fire"},
    {"after": 0, "do": "wait", "any": [{"probe": "phase", "equals": 2},
                                       {"probe": "area", "contains": "Sewer"}]},
    {"after": 0, "do": "release", "button": "Fire"},
    {"after": 0, "do": "wait", "probe": "state", "differs": "Play"},
    {"after": 0, "do": "stop"}
  ]})");
  Frames(10);
  EXPECT_FALSE(input.GetButton("Fire"));
  Say("other line");
  Frames(10);
  EXPECT_FALSE(input.GetButton("Fire"));
  Say("LOADING DONE at last");
  Frame();  // the wait ends at frame 21 (2.1 s)
  Frames(4);
  EXPECT_FALSE(input.GetButton("Fire"));
  Frame();  // 2.6 s
  EXPECT_TRUE(input.GetButton("Fire"));
  host.probes["phase"] = "1";
  host.probes["area"] = "Area1";
  Frames(5);
  EXPECT_TRUE(input.GetButton("Fire"));
  host.probes["area"] = "Sewers";
  Frames(2);
  EXPECT_FALSE(input.GetButton("Fire"));
  host.probes["state"] = "Play";
  Frames(5);
  EXPECT_FALSE(script->stopped());
  host.probes["state"] = "Pause";
  Frames(2);
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();
}

// A line logged before the step ahead of the wait ran does not end the wait.
TEST_F(ScriptStepsTest, AWaitSeesOnlyLinesLoggedSinceThePreviousStep) {
  Use(R"({"events": [
    {"time": 0.5, "do": "tap", "button": "Melee"},
    {"after": 0, "do": "wait", "log": "HIT", "timeout": 1, "step": "the blow lands"}
  ]})");
  Say("HIT");
  Frames(5);
  Frames(12);
  EXPECT_TRUE(script->failed());
  EXPECT_EQ(script->failure(),
            "event 2 (\"the blow lands\"): waited 1 s for the log line \"HIT\"");
  EXPECT_TRUE(script->stopped());
}

// A wait looks back over the last 4096 lines: older ones drop out first, the newest are seen
// however many came before, and a step that ran forgets them all.
TEST_F(ScriptStepsTest, AWaitSeesTheNewestLinesOfALongStretch) {
  Use(R"({"events": [
    {"time": 0, "do": "wait", "log": "FIRST", "timeout": 100},
    {"after": 0, "do": "wait", "log": "SECOND", "timeout": 100},
    {"after": 0, "do": "hold", "button": "Fire"}
  ]})");
  const auto noise = [&](int n) {
    for (int i = 0; i < n; ++i) Say(fmt::format("enemy[{}] walks on along its path", i));
  };
  Say("FIRST");
  noise(5000);
  Frames(2);
  EXPECT_FALSE(input.GetButton("Fire"));
  noise(3000);
  Say("FIRST");
  noise(3000);
  Frame();  // the first wait ends
  Say("SECOND");
  noise(4096);
  Frames(2);
  EXPECT_FALSE(input.GetButton("Fire"));
  Say("SECOND");
  noise(4095);
  Frames(2);
  EXPECT_TRUE(input.GetButton("Fire"));
  EXPECT_FALSE(script->failed()) << script->failure();
}

TEST_F(ScriptStepsTest, AWaitThatTimesOutNamesItsStepAndWhatTheProbeSaid) {
  Use(R"({"events": [
    {"time": 0, "do": "wait", "probe": "phase", "equals": "2", "timeout": 2, "step": "phase 2"},
    {"after": 0, "do": "hold", "button": "Fire"}
  ]})");
  host.probes["phase"] = "1";
  Frames(20);
  EXPECT_FALSE(script->failed());
  Frames(2);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(),
            "event 1 (\"phase 2\"): waited 2 s for \"phase\" to be \"2\" (it is \"1\")");
  EXPECT_NE(Lines().find("Input script \"steps.json\": event 1"), std::string::npos);
  Frames(5);
  EXPECT_FALSE(input.GetButton("Fire"));  // nothing after a failure plays
}

// A press on a named target waits until it shows and then goes down at its screen point for
// one frame; one that never shows fails the run.
TEST_F(ScriptStepsTest, PressesOnLocatedTargetsWaitForThemToShow) {
  Use(R"({"events": [
    {"time": 0, "do": "tap", "widget": "Menu/Play"},
    {"after": 0, "do": "tap", "icon": "A1Vendor", "timeout": 1}
  ]})");
  Frames(3);
  EXPECT_FALSE(input.GetMouseButton(0));
  host.targets["widget:Menu/Play"] = {640.0f, 420.0f};
  Frame();
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(640.0f, 420.0f));
  Frame();
  EXPECT_FALSE(input.GetMouseButton(0));
  Frames(12);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(), "event 2: no icon \"A1Vendor\" showed in 1 s");
}

// An optional wait whose condition never holds, and an optional press whose target never
// shows, are skipped past their time-outs, and the events after them go on; a press whose
// target shows is pressed as any other.
TEST_F(ScriptStepsTest, AnOptionalPressIsSkippedWhenItsTargetNeverShows) {
  Use(R"({"events": [
    {"time": 0, "do": "wait", "probe": "reloading", "equals": "true", "optional": true, "timeout": 0.5},
    {"after": 0, "do": "tap", "widget": "Loot/Row2", "optional": true, "timeout": 0.5},
    {"after": 0, "do": "tap", "widget": "Loot/Row1", "optional": true, "timeout": 1},
    {"after": 0, "do": "wait", "probe": "state", "equals": "Play", "timeout": 5}
  ]})");
  Frames(5);
  EXPECT_FALSE(script->failed());
  EXPECT_FALSE(input.GetMouseButton(0));
  host.targets["widget:Loot/Row1"] = {100.0f, 200.0f};
  int pressedAt = 0;
  for (int i = 0; i < 12 && !pressedAt; ++i) {
    Frame();
    if (input.GetMouseButton(0)) pressedAt = frame;
  }
  ASSERT_FALSE(script->failed()) << script->failure();
  // The wait and the first press waited out their half seconds before they were skipped.
  EXPECT_GE(pressedAt, 10);
  EXPECT_EQ(input.mousePosition(), Vec2(100.0f, 200.0f));
  host.probes["state"] = "Play";
  Frames(2);
  EXPECT_TRUE(script->finished());
  EXPECT_FALSE(script->failed());
  // Only located presses and waits may be optional, and only with true or false.
  auto bad = std::make_unique<ScriptedInputSource>();
  EXPECT_FALSE(bad->Parse(R"({"events": [{"time": 0, "do": "tap", "button": "Fire", "optional": true}]})", "b.json"));
  EXPECT_FALSE(bad->Parse(R"({"events": [{"time": 0, "do": "tap", "widget": "W", "optional": 1}]})", "b.json"));
}

// A walk pushes the stick toward its goal each frame and lets go on arrival; a goal that is
// never reached fails with what is left.
TEST_F(ScriptStepsTest, AWalkSteersTheStickUntilArrivalOrFailsWithTheDistanceLeft) {
  host.objects["Door"] = Vec3(3.0f, 0.0f, 4.0f);
  Use(R"({"events": [
    {"time": 0, "do": "walk", "to": "Door", "within": 1},
    {"after": 0, "do": "walk", "point": [3, 0, 20], "timeout": 1}
  ]})");
  Frame();
  EXPECT_TRUE(input.Stick("moveStick").held());
  EXPECT_NEAR(input.Stick("moveStick").vector().x, 0.6f, 1e-5f);
  EXPECT_NEAR(input.Stick("moveStick").vector().y, 0.8f, 1e-5f);
  host.walker = Vec3(2.5f, 0.0f, 3.5f);
  Frame();
  // arrived: the stick is let go and the next walk starts at once, toward the point
  EXPECT_TRUE(input.Stick("moveStick").held());
  EXPECT_NEAR(input.Stick("moveStick").vector().x, 0.5f / std::sqrt(0.25f + 16.5f * 16.5f), 1e-5f);
  Frames(12);
  ASSERT_TRUE(script->failed());
  EXPECT_NE(script->failure().find("event 2: did not reach (3, 0, 20) in 1 s (16.5"),
            std::string::npos)
      << script->failure();
  EXPECT_FALSE(input.Stick("moveStick").held());
}

// A fight holds the fire stick toward what the host gives, until its condition holds or there
// is nothing left to fight; one that lasts past its timeout fails.
TEST_F(ScriptStepsTest, AFightAimsUntilItsConditionOrUntilNothingIsLeftToFight) {
  Use(R"({"events": [
    {"time": 0, "do": "fight", "until": [{"probe": "panel", "equals": "-DEAD-"}]},
    {"after": 0, "do": "fight", "timeout": 1, "step": "the second walker"},
    {"after": 0, "do": "fight", "timeout": 1, "step": "the last"}
  ]})");
  host.aim = Vec2(0.0f, 1.0f);
  Frames(3);
  EXPECT_TRUE(input.Stick("fireStick").held());
  EXPECT_EQ(input.Stick("fireStick").vector(), Vec2(0.0f, 1.0f));
  host.probes["panel"] = "-DEAD-";
  Frame();  // the first fight ends, the second starts at once toward the same aim
  host.aim = Vec2(1.0f, 0.0f);
  Frame();
  EXPECT_EQ(input.Stick("fireStick").vector(), Vec2(1.0f, 0.0f));
  host.aim.reset();  // nothing left: the second fight ends, the third ends with it
  Frame();
  EXPECT_FALSE(input.Stick("fireStick").held());
  EXPECT_TRUE(script->finished());
  EXPECT_FALSE(script->failed());

  Use(R"({"events": [{"time": 0, "do": "fight", "timeout": 1, "step": "endless"}]})");
  host.aim = Vec2(0.0f, 1.0f);
  Frames(12);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(), "event 1 (\"endless\"): still fighting after 1 s");
  EXPECT_FALSE(input.Stick("fireStick").held());
}

// While a fight lasts it taps a button each time that button's probe holds, no more often than
// the game can answer (a reload begun, a hold broken); a fight that lasts too long names what
// it still fights when the host says.
TEST_F(ScriptStepsTest, AFightTapsItsButtonsWhileTheirProbesHoldAndNamesWhatItStillFights) {
  Use(R"({"events": [
    {"time": 0, "do": "fight", "timeout": 3, "step": "the horde",
     "taps": [{"button": "Reload", "when": {"probe": "clip", "equals": "0"}},
              {"button": "Melee", "when": {"probe": "grabbed", "equals": "true"}}]}
  ]})");
  host.aim = Vec2(0.0f, 1.0f);
  host.probes["clip"] = "2";
  host.probes["grabbed"] = "false";
  std::string pressed;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      pressed += input.GetButtonDown("Reload") ? "R" : input.GetButtonDown("Melee") ? "M" : ".";
    }
  };
  frames(3);
  host.probes["clip"] = "0";
  frames(12);  // tapped at once, then every half second while the clip stays empty
  host.probes["clip"] = "1";
  host.probes["grabbed"] = "true";
  frames(3);
  EXPECT_EQ(pressed, "...R....R....R.M..");
  EXPECT_FALSE(input.GetButton("Reload"));

  host.probes["fighting"] = "Walker at 14.0 m, fighting";
  Frames(15);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(),
            "event 1 (\"the horde\"): still fighting after 3 s (Walker at 14.0 m, fighting)");
}

// A wait read over many frames reads each line once, as the ring of recent lines grows and
// wraps; the line ends the wait in the frame that follows it, wherever it fell in the ring.
TEST_F(ScriptStepsTest, AWaitReadOverManyFramesFindsItsLineAsTheRingWraps) {
  for (const int lineFrame : {1, 5, 6, 9}) {
    SCOPED_TRACE(lineFrame);
    frame = 0;
    Use(R"({"events": [
      {"time": 0, "do": "wait", "any": [{"log": "GATE SHUTS"}, {"log": "DOOR OPENS"}],
       "timeout": 100},
      {"after": 0, "do": "hold", "button": "Fire"}
    ]})");
    std::string fire;
    for (int f = 0; f < 12; ++f) {
      for (int i = 0; i < 700; ++i) {
        if (f == lineFrame && i == 300) Say("the DOOR OPENS");
        Say(fmt::format("enemy[{}] walks on", i));
      }
      Frame();
      fire += input.GetButton("Fire") ? "F" : ".";
    }
    EXPECT_EQ(fire, std::string(size_t(lineFrame), '.') + std::string(size_t(12 - lineFrame), 'F'));
    EXPECT_FALSE(script->failed()) << script->failure();
  }
}

// "below" and "above" read the probe as a number; a value that is none holds neither.
TEST_F(ScriptStepsTest, BelowAndAboveCompareTheProbeAsANumber) {
  struct Case {
    const char* value;
    bool below;  // below 1.5
    bool above;  // above 1.5
  };
  const Case cases[] = {{"1.2", true, false}, {"1.5", false, false}, {"12", false, true},
                        {"-3", true, false},  {"", false, false},    {"1.2 m", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (const char* test : {"below", "above"}) {
      Use(fmt::format(R"({{"events": [
        {{"time": 0, "do": "wait", "probe": "distance", "{}": 1.5, "timeout": 1}},
        {{"after": 0, "do": "tap", "button": "Fire"}}
      ]}})",
                      test));
      host.probes["distance"] = c.value;
      Frame();
      EXPECT_EQ(input.GetButtonDown("Fire"), std::string(test) == "below" ? c.below : c.above)
          << test;
      Frame();  // the tap's release
    }
  }
  Use(R"({"events": [{"time": 0, "do": "wait", "probe": "distance", "below": 1.5, "timeout": 1}]})");
  host.probes["distance"] = "4";
  Frames(12);
  EXPECT_EQ(script->failure(), "event 1: waited 1 s for \"distance\" to be below \"1.5\" (it is \"4\")");
}

TEST_F(ScriptStepsTest, WithoutAHostWorldStepsFailSayingSo) {
  Use(R"({"events": [{"time": 0, "do": "walk", "to": "Door", "timeout": 0.5}]})");
  script->SetHost(nullptr);
  Frames(7);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(), "event 1: nothing to walk toward \"Door\" (nothing to ask)");
}

// Milestones must appear in their order; the first one missing is named at the end. A
// forbidden line fails the run as soon as it appears.
TEST_F(ScriptStepsTest, MilestonesAreCheckedInOrderAndForbiddenLinesFailAtOnce) {
  const char* text = R"({"events": [{"time": 1, "do": "stop"}],
                         "milestones": ["NEW GAME", "CHANGE GAME PHASE: 2", "THE END"],
                         "forbid": ["NOT found"]})";
  Use(text);
  Say("CHANGE GAME PHASE: 2");  // before its turn: does not count
  Say("NEW GAME started");
  Say("CHANGE GAME PHASE: 2");
  EXPECT_EQ(script->milestonesReached(), 2u);
  Frames(10);
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(),
            "milestone 3 \"THE END\" never appeared after \"CHANGE GAME PHASE: 2\"");

  Use(text);
  for (const char* line : {"NEW GAME", "CHANGE GAME PHASE: 2", "THE END"}) Say(line);
  Frames(10);
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();

  Use(text);
  Say("NEW GAME");
  Say("item Key NOT found");
  ASSERT_TRUE(script->failed());
  EXPECT_EQ(script->failure(),
            "the line \"NOT found\" must not appear, and did: item Key NOT found");
  EXPECT_TRUE(script->stopped());
}

TEST_F(ScriptStepsTest, APartPlaysFromOneLabelledStepToAnotherWithoutTheMilestoneCheck) {
  const char* text = R"({"events": [
                           {"after": 0, "do": "axis", "name": "Horizontal", "value": 1, "step": "a"},
                           {"after": 0, "do": "axis", "name": "Vertical", "value": 1, "step": "b"},
                           {"after": 0, "do": "stop", "step": "the whole run ends here"},
                           {"after": 0, "do": "axis", "name": "Horizontal", "value": -1},
                           {"after": 0, "do": "axis", "name": "Vertical", "value": -1, "step": "c"},
                           {"after": 0, "do": "stop"}],
                         "milestones": ["THE END"]})";
  Use(text);
  ASSERT_TRUE(script->PlayPart("b", "c"));
  Frames(10);
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();
  // "a" never ran; the whole run's stop was passed over, and the one after it ran
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);     // "c" ends the part without running

  // From a label to the end, and unknown labels, which leave the whole script to play.
  Use(text);
  EXPECT_FALSE(script->PlayPart("nowhere", ""));
  EXPECT_FALSE(script->PlayPart("c", "b"));  // the end must come after the start
  ASSERT_TRUE(script->PlayPart("c", ""));
  Frames(10);
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
}

}  // namespace
}  // namespace engine
