/*
 * Checks that a JSON script becomes the right input, frame by frame, and that a broken script is
 * refused whole with a warning naming the fault. In the playback tests the text goes through Parse
 * into a source that is handed to Input. Each BeginFrame call then passes a clock time and a frame
 * number, the events that are due change the input state, and the test reads it back through
 * Input's queries. The loading tests use the source directly, with no Input. Parsing comes before
 * the source is handed over, and frame numbers rise by one from 1, because presses and releases
 * show as edges between neighbouring frames.
 */
#include "engine/input/ScriptedInputSource.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/engine/input/CapturedLog.h"

namespace engine {
namespace {

class ScriptedInputTest : public ::testing::Test {
 protected:
  // Loads the script into a source that the Input owns.
  void Use(std::string_view text) {
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty.
    // From then on Input owns the object, and script is only a view of it for asking about
    // stopped, finished and the event count.
    auto source = std::make_unique<ScriptedInputSource>();
    script = source.get();
    ASSERT_TRUE(script->Parse(text, "test.json")) << Lines();
    input.SetSource(std::move(source));
  }

  // Joins the captured log lines, so that a script refused in Use prints the parser's own reason
  // in the test failure.
  std::string Lines() const {
    std::string all;
    for (const auto& line : captured.log.Captured()) all += line.text + "\n";
    return all;
  }

  // Members are built in this order and destroyed in reverse, so the capture is in place before
  // input exists and is still there when input and the source it owns go away.
  testing::CapturedLog captured;
  Input input;
  ScriptedInputSource* script = nullptr;
};

// Values set by timed events stay until a later event changes them. With frames of 0.02 s, an
// event at 0.1 s shows first in frame 5, one at 0.2 s in frame 10 and one at 0.3 s in frame 15: an
// event is due when the clock reaches its time, not only once it has passed.
TEST_F(ScriptedInputTest, TimedEventsHoldTheirValuesUntilChanged) {
  // The // line inside the script is part of the test: the parser has to accept it, and the count
  // of 5 below shows that it adds no event.
  Use(R"({"events": [
    // seconds since start
    {"time": 0.1, "do": "axis", "name": "Horizontal", "value": 1},
    {"time": 0.1, "do": "stick", "name": "moveStick", "vector": [0, 1], "pressure": 0.5},
    {"time": 0.2, "do": "axis", "name": "Horizontal", "value": -0.5},
    {"time": 0.3, "do": "release", "stick": "moveStick"},
    {"time": 0.5, "do": "stop"}
  ]})");
  EXPECT_EQ(script->eventCount(), 5u);
  struct Row {
    int frame;
    float horizontal;
    bool stickHeld;
  };
  // The rows sit on both sides of each change: 4 and 5 around the first two events, 9 and 10
  // around the new axis value, 14 and 15 around the stick's release. Row 24 is the last frame
  // before the stop.
  const std::vector<Row> rows = {{4, 0, false},     {5, 1, true},      {9, 1, true},
                                 {10, -0.5f, true}, {14, -0.5f, true}, {15, -0.5f, false},
                                 {24, -0.5f, false}};
  int frame = 0;
  for (const Row& row : rows) {
    // Plays the frames between two rows as well, so the source sees an unbroken run of frames
    // although only the listed ones are checked.
    while (frame < row.frame) {
      ++frame;
      input.BeginFrame(frame * 0.02f, frame);
    }
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), row.horizontal);
    EXPECT_EQ(input.Stick("moveStick").held(), row.stickHeld);
    // Letting go of the stick also drops its pressure from 0.5 to 0; the pressure is not kept for
    // the next press.
    EXPECT_FLOAT_EQ(input.Stick("moveStick").pressure(), row.stickHeld ? 0.5f : 0.0f);
  }
  EXPECT_FALSE(script->stopped());
  // Frame 25 falls exactly on the stop's time of 0.5 s. The stop is the last event, so the script
  // is both stopped and finished, and the axis keeps its -0.5: stopping does not reset the input.
  input.BeginFrame(0.5f, 25);
  EXPECT_TRUE(script->stopped());
  EXPECT_TRUE(script->finished());
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
}

// Events keyed by frame play in exactly that frame. A tap is down in its own frame and up in the
// next: Melee goes down in frame 2 and up in 3, the reload button down in 6 and up in 7. A second
// pointer hold moves a press that is already down, so frame 9 has the new position but no new
// mouse-down edge.
TEST_F(ScriptedInputTest, FrameEventsDriveButtonsKeysTouchButtonsAndThePointer) {
  Use(R"({"events": [
    {"frame": 2, "do": "tap", "button": "Melee"},
    {"frame": 2, "do": "hold", "key": "W"},
    {"frame": 4, "do": "release", "key": "W"},
    {"frame": 5, "do": "gamepad", "connected": true},
    {"frame": 6, "do": "tap", "touchButton": "reload"},
    {"frame": 7, "do": "hold", "pointer": [100, 50]},
    {"frame": 9, "do": "hold", "pointer": [120, 50]},
    {"frame": 10, "do": "release", "pointer": [120, 50]}
  ]})");
  struct Row {
    // The Down and Up fields are edges that last one frame, while w, gamepad and mouse are states
    // that last until changed. The values in each row below follow this order.
    bool meleeDown, meleeUp, w, wUp, gamepad, reloadDown, reloadUp, mouse, mouseDown, mouseUp;
    Vec2 mouseAt;
  };
  const Row rows[] = {
      /* 1 */ {false, false, false, false, false, false, false, false, false, false, {0, 0}},
      /* 2 */ {true, false, true, false, false, false, false, false, false, false, {0, 0}},
      /* 3 */ {false, true, true, false, false, false, false, false, false, false, {0, 0}},
      /* 4 */ {false, false, false, true, false, false, false, false, false, false, {0, 0}},
      /* 5 */ {false, false, false, false, true, false, false, false, false, false, {0, 0}},
      /* 6 */ {false, false, false, false, true, true, false, false, false, false, {0, 0}},
      /* 7 */ {false, false, false, false, true, false, true, true, true, false, {100, 50}},
      /* 8 */ {false, false, false, false, true, false, false, true, false, false, {100, 50}},
      /* 9 */ {false, false, false, false, true, false, false, true, false, false, {120, 50}},
      /* 10 */ {false, false, false, false, true, false, false, false, false, true, {120, 50}},
  };
  for (int frame = 1; frame <= 10; ++frame) {
    input.BeginFrame(0.0f, frame);  // frame keys ignore the clock
    // Frames count from 1 and the array from 0.
    const Row& r = rows[frame - 1];
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    EXPECT_EQ(input.GetButtonDown("Melee"), r.meleeDown);
    EXPECT_EQ(input.GetButtonUp("Melee"), r.meleeUp);
    EXPECT_EQ(input.GetKey(KeyCode::W), r.w);
    EXPECT_EQ(input.GetKeyUp(KeyCode::W), r.wUp);
    EXPECT_EQ(input.gamepadConnected(), r.gamepad);
    EXPECT_EQ(input.OnScreenButton("reload").down(), r.reloadDown);
    EXPECT_EQ(input.OnScreenButton("reload").up(), r.reloadUp);
    EXPECT_EQ(input.GetMouseButton(0), r.mouse);
    EXPECT_EQ(input.GetMouseButtonDown(0), r.mouseDown);
    EXPECT_EQ(input.GetMouseButtonUp(0), r.mouseUp);
    EXPECT_EQ(input.mousePosition(), r.mouseAt);
  }
  // Playing the last event finishes a script; stopped stays false here because the script has no
  // stop event.
  EXPECT_TRUE(script->finished());
  EXPECT_FALSE(script->stopped());
}

TEST_F(ScriptedInputTest, EveryChangeIsSeenForAFrameEvenWhenFramesAreSlow) {
  Use(R"({"events": [
    {"time": 1, "do": "hold", "button": "Fire"},
    {"time": 1, "do": "release", "button": "Fire"},
    {"time": 1, "do": "axis", "name": "Vertical", "value": 1},
    {"time": 2, "do": "tap", "button": "Pause"},
    {"time": 3, "do": "tap", "button": "Pause"}
  ]})");
  // One long frame passes every event's time; they still come one visible change at a time,
  // in file order.
  input.BeginFrame(5.0f, 1);
  // Only the press of Fire plays in frame 1. Its release would hide the press if it came in the
  // same frame, so it is held back, and the axis event waits behind it although it touches
  // something else, because events never overtake each other.
  EXPECT_TRUE(input.GetButtonDown("Fire"));
  EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
  input.BeginFrame(5.02f, 2);
  // Frame 2 can take three events together, the release, the axis and the first Pause tap, since
  // each changes a different control or one whose last change has already been seen.
  EXPECT_TRUE(input.GetButtonUp("Fire"));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_TRUE(input.GetButtonDown("Pause"));
  std::vector<bool> pauseDown;
  for (int frame = 3; frame <= 6; ++frame) {
    input.BeginFrame(5.0f + frame * 0.02f, frame);
    pauseDown.push_back(input.GetButtonDown("Pause"));
  }
  // These are frames 3 to 6. The first tap is released in frame 3, the second, overdue since 3 s,
  // goes down in frame 4 and is released in frame 5, and frame 6 is quiet. Without the wait the
  // two taps would merge into one.
  EXPECT_EQ(pauseDown, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(input.GetButton("Pause"));
}

TEST(ScriptedInputSourceLoad, BrokenScriptsFailWithALineNamingTheEntry) {
  struct Case {
    // A std::string rather than a plain pointer, because the deep nesting case builds its text at
    // run time.
    std::string text;
    // A fragment to be found in the warning, not the whole line, so wording around it may change
    // freely.
    const char* message;
  };
  // Messages number events from 1. Where a text breaks two rules, the expected fragment also fixes
  // which is reported: a time of -0.5 after a time of 0 is called negative, not out of order.
  const Case cases[] = {
      {"{\"events\": [\n  {\"time\": 1,, \"do\": \"stop\"}\n]}", "bad JSON at line 2, column"},
      {"", "bad JSON at line 1"},
      {"[]", "not a JSON object"},
      {R"({"events": {}})", "needs \"events\""},
      {R"({"events": [], "speed": 2})", "unknown field \"speed\""},
      {R"({"events": [{"time": 0, "do": "stop"}, {"time": 1, "do": "jump"}]})",
       "event 2: unknown event kind \"jump\""},
      {R"({"events": [{"do": "stop"}]})",
       "event 1: needs exactly one of \"time\", \"frame\" and \"after\""},
      {R"({"events": [{"time": 1, "frame": 2, "do": "stop"}]})", "event 1: needs exactly one"},
      {R"({"events": [{"time": 0, "do": "stop"}, {"time": -0.5, "do": "stop"}]})",
       "event 2: \"time\" is negative"},
      {R"({"events": [{"frame": 1.5, "do": "stop"}]})", "event 1: \"frame\" is not a whole"},
      {R"({"events": [{"frame": -1, "do": "stop"}]})", "event 1: \"frame\" is out of range"},
      {R"({"events": [{"frame": 99999999999, "do": "stop"}]})", "\"frame\" is out of range"},
      {R"({"events": [{"frame": 18446744073709551615, "do": "stop"}]})", "\"frame\" is out of range"},
      {R"({"events": [{"time": 1e300, "do": "tap", "pointer": [1e300, 0]}]})",
       "\"pointer\" is out of range"},
      {R"({"events": [{"time": 0, "do": "axis", "name": "Vertical", "value": 1e300}]})",
       "\"value\" 1e+300 is outside -1..1"},
      {"{\"events\": [" + std::string(200, '[') + "]}", "bad JSON: nested deeper than"},
      {R"({"events": [{"time": 2, "do": "stop"}, {"time": 1, "do": "stop"}]})",
       "event 2: time 1 comes before the previous event's time 2"},
      {R"({"events": [{"time": 0, "do": "axis", "name": "Jump", "value": 1}]})",
       "unknown axis \"Jump\""},
      {R"({"events": [{"time": 0, "do": "axis", "name": "Vertical", "value": 2}]})",
       "\"value\" 2 is outside -1..1"},
      {R"({"events": [{"time": 0, "do": "axis", "name": "Vertical", "value": 1, "vlaue": 2}]})",
       "unknown field \"vlaue\""},
      {R"({"events": [{"time": 0, "do": "hold", "button": "Jump"}]})", "unknown button \"Jump\""},
      {R"({"events": [{"time": 0, "do": "tap", "key": "Q"}]})", "unknown key \"Q\""},
      {R"({"events": [{"time": 0, "do": "hold"}]})", "needs exactly one of \"button\""},
      {R"({"events": [{"time": 0, "do": "hold", "button": "Fire", "key": "W"}]})",
       "needs exactly one of \"button\""},
      {R"({"events": [{"time": 0, "do": "tap", "stick": "moveStick"}]})", "only \"release\""},
      {R"({"events": [{"time": 0, "do": "tap", "pointer": [1]}]})", "not a pair of numbers"},
      {R"({"events": [{"time": 0, "do": "stick", "name": "s", "vector": [0, 1], "pressure": 3}]})",
       "\"pressure\" 3 is outside 0..1"},
      {R"({"events": [{"time": 0, "do": "gamepad"}]})", "needs \"connected\""},
      {R"({"events": [3]})", "event 1: is not an object"},
      {R"({"events": [{"after": 1, "time": 2, "do": "stop"}]})", "event 1: needs exactly one"},
      {R"({"events": [{"after": -1, "do": "stop"}]})", "\"after\" is negative"},
      {R"({"events": [{"after": 0, "do": "wait"}]})", "exactly one of \"log\" and \"probe\""},
      {R"({"events": [{"after": 0, "do": "wait", "log": "a", "probe": "b"}]})",
       "exactly one of \"log\" and \"probe\""},
      {R"({"events": [{"after": 0, "do": "wait", "probe": "phase"}]})",
       "exactly one of \"equals\", \"contains\", \"differs\", \"below\" and \"above\""},
      {R"({"events": [{"after": 0, "do": "wait", "probe": "health", "below": "40"}]})",
       "\"below\" needs a number"},
      {R"({"events": [{"after": 0, "do": "wait", "probe": "health", "below": 4, "above": 1}]})",
       "exactly one of \"equals\""},
      {R"({"events": [{"after": 0, "do": "wait", "log": "a", "equals": "b"}]})",
       "\"equals\" goes with \"probe\""},
      {R"({"events": [{"after": 0, "do": "wait", "any": []}]})", "\"any\" needs a list"},
      {R"({"events": [{"after": 0, "do": "wait", "any": [{"log": "a", "x": 1}]}]})",
       "unknown field \"x\" in a list of conditions"},
      {R"({"events": [{"after": 0, "do": "wait", "log": "a", "timeout": 0}]})",
       "\"timeout\" must be more than 0"},
      {R"({"events": [{"after": 0, "do": "walk"}]})", "exactly one of \"to\" and \"point\""},
      {R"({"events": [{"after": 0, "do": "walk", "point": [1, 2]}]})", "three numbers"},
      {R"({"events": [{"after": 0, "do": "walk", "to": "Door", "within": 0}]})",
       "\"within\" 0 is outside"},
      {R"({"events": [{"after": 0, "do": "tap", "widget": ""}]})", "needs \"widget\" with a name"},
      {R"({"events": [{"after": 0, "do": "tap", "widget": "A", "icon": "B"}]})",
       "needs exactly one of"},
      {R"({"events": [{"after": 0, "do": "fight", "taps": []}]})", "\"taps\" needs a list"},
      {R"({"events": [{"after": 0, "do": "fight", "taps": [{"button": "Reload"}]}]})",
       "each of \"taps\" needs \"button\" and \"when\""},
      {R"({"events": [{"after": 0, "do": "fight", "taps": [{"button": "Jump", "when": {"probe": "a", "equals": "1"}}]}]})",
       "unknown button \"Jump\" in \"taps\""},
      {R"({"events": [{"after": 0, "do": "fight", "taps": [{"button": "Melee", "when": {"log": "held"}}]}]})",
       "a tap's \"when\" is a probe"},
      {R"({"events": [{"after": 0, "do": "fight", "taps": [{"button": "Melee", "when": {"probe": "a", "equals": "1"}, "every": 2}]}]})",
       "unknown field \"every\" in \"taps\""},
      {R"({"events": [], "milestones": "one"})", "\"milestones\" needs a list of texts"},
      {R"({"events": [], "forbid": [""]})", "\"forbid\" needs a list of texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture and a new source for each case, so that the count of one line below belongs to
    // this case alone.
    testing::CapturedLog captured;
    ScriptedInputSource source;
    // A good script goes in first so that the failed Parse has an event to clear; on a new source
    // a count of 0 would prove nothing. This load must log nothing, or the line count below would
    // be off.
    ASSERT_TRUE(source.Parse(R"({"events": [{"time": 0, "do": "stop"}]})", "broken.json"));
    EXPECT_FALSE(source.Parse(c.text, "broken.json"));
    EXPECT_EQ(source.eventCount(), 0u);  // nothing half-loaded
    // One fault gives exactly one warning. This is an ASSERT because the checks after it read the
    // first line.
    ASSERT_EQ(captured.log.Captured().size(), 1u);
    const LogLine& line = captured.log.Captured()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find("Input script \"broken.json\": "), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.message), std::string::npos) << line.text;
    // A source left without events can still be sampled, and it presses no button.
    InputState out;
    source.Sample(1.0f, 1, out);
    EXPECT_TRUE(out.buttons.empty());
  }
}

TEST(ScriptedInputSourceLoad, ReadsAFileAndNamesItWhenMissingOrBroken) {
  testing::CapturedLog captured;
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("vorlane-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.json").string();
  const std::string bad = (dir / "bad.json").string();
  // The temporary streams are destroyed at the end of their statements, which writes out and
  // closes both files before Load opens them.
  std::ofstream(good) << R"({"events": [{"time": 0, "do": "hold", "button": "Fire"}]})";
  std::ofstream(bad) << "{\n\"events\": [\n}\n";

  ScriptedInputSource source;
  EXPECT_TRUE(source.Load(good));
  EXPECT_EQ(source.eventCount(), 1u);
  EXPECT_FALSE(source.Load(bad));
  // The closing brace that breaks the open list stands on the third line of the file, and the
  // warning carries the full path as given to Load.
  EXPECT_TRUE(captured.log.Contains("Input script \"" + bad + "\": bad JSON at line 3"));
  EXPECT_FALSE(source.Load((dir / "missing.json").string()));
  EXPECT_TRUE(captured.log.Contains("missing.json\": cannot open the file"));
  // The checks above are all EXPECTs, which do not leave the test early, so the folder is removed
  // even when one of them fails.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
