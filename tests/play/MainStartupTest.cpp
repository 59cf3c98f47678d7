/*
 * Loads the Main scene, runs it for two seconds and checks that the game waits in its main menu,
 * having logged its startup lines in order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"
#include "tests/play/LoggedInOrder.h"

namespace vorlane {
namespace {

using MainStartupTest = engine::testing::TestWorld;

TEST_F(MainStartupTest, TwoSecondsFromLaunchTheTitleHubWaits) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  // Each step is a thirtieth of a second, so 60 make the 2.0 that Manager::time() is held to
  // below.
  Step(60);

  const std::vector<std::string> sequence = {
      "Instance: null",
      "Vorlane: This log will be displayed only in debug build",
      "$N- Switch Game State to: MainMenu  Last state: None",
      "SETTINGS:",
      "SHOW MAIN MENU",
  };
  testing::ExpectLoggedInOrder(log(), sequence);
  // Counting the prefix alone catches a second switch to whatever state.
  EXPECT_EQ(log().Count("$N- Switch Game State to:"), 1);
  EXPECT_FALSE(Logged("error"));
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
  ASSERT_NE(Manager::ui(), nullptr);
  EXPECT_TRUE(Manager::ui()->gameHubVisible());
  EXPECT_FALSE(Manager::ui()->hubAutoSave());
  EXPECT_FALSE(Manager::ui()->hubManualSave());
  EXPECT_NEAR(Manager::time(), 2.0f, 0.05f);
}

}  // namespace
}  // namespace vorlane
