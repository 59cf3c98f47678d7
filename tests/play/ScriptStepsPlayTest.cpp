/*
 * Writes JSON scripts to the data directory and plays them on the scene Main, then checks how the
 * run ended. StartScript hands back the input source, and RunScript steps the game with it; its
 * result, failure() and the milestone count tell the outcome. One script gets from the menu into
 * play, the other waits for a state that never comes.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/core/Manager.h"
#include "game/core/ScriptProbes.h"

namespace vorlane {
namespace {

using ScriptStepsPlayTest = engine::testing::TestWorld;

// A script written the way the whole arc's is: presses on the hub's buttons by name, waits on
// the game's state and its log, a walk to a named object, and milestones in order.
TEST_F(ScriptStepsPlayTest, ANewGameStartedByNamedButtonsAndWaitsOnTheGamesState) {
  const auto path = dataDir() / "steps.json";
  std::ofstream(path) << R"({
    "events": [
      {"time": 1, "do": "tap", "widget": "PlayButton", "step": "play"},
      {"after": 0.5, "do": "tap", "widget": "NewGameButton", "step": "new game"},
      {"after": 0, "do": "wait", "probe": "area", "equals": "Area1", "timeout": 30},
      {"after": 0, "do": "wait", "log": "ShowStory", "timeout": 30},
      {"after": 0, "do": "wait", "probe": "state", "equals": "Play", "step": "in play"},
      {"after": 0.5, "do": "stop"}
    ],
    "milestones": ["SHOW MAIN MENU", "$N- On New Game", "$N  SPAWN PT: Back Room"],
    "forbid": ["NOT FOUND"]
  })";
  engine::ScriptedInputSource* script = StartScript(path, "Main");
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(RunScript(*script, 30 * 60)) << script->failure();
  // All three entries of the script's milestones list were seen, so the count equals the list's
  // length.
  EXPECT_EQ(script->milestonesReached(), 3u);
  EXPECT_EQ(Manager::state(), GameState::Play);
  // Probes answer in text, so the number and the flag are compared as strings.
  EXPECT_EQ(*scriptHost()->Probe("phase"), "1");
  EXPECT_EQ(*scriptHost()->Probe("paused"), "false");
}

TEST_F(ScriptStepsPlayTest, AStepThatNeverComesFailsTheRunNamingIt) {
  const auto path = dataDir() / "stuck.json";
  // Nothing is pressed before the wait, so the game stays in the main menu, the 2 s limit runs out
  // and the stop event is not what ends the run.
  std::ofstream(path) << R"({"events": [
      {"time": 0.5, "do": "wait", "probe": "state", "equals": "Play", "timeout": 2,
       "step": "play without pressing anything"},
      {"after": 0, "do": "stop"}
    ]})";
  engine::ScriptedInputSource* script = StartScript(path, "Main");
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(RunScript(*script, 30 * 10));
  EXPECT_TRUE(script->failed());
  // Events are counted from 1 in the message, which also gives the step's label, the limit, the
  // wanted value and the value found.
  EXPECT_NE(script->failure().find("event 1 (\"play without pressing anything\"): waited 2 s for "
                                   "\"state\" to be \"Play\" (it is \"MainMenu\")"),
            std::string::npos)
      << script->failure();
}

}  // namespace
}  // namespace vorlane
