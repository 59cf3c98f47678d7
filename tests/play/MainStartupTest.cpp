#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"

namespace vorlane {
namespace {

using MainStartupTest = engine::testing::TestWorld;

// Index of the first captured line containing `text` at or after `from`; -1 when none.
int FindLine(const engine::Log& log, std::string_view text, int from = 0) {
  const auto& lines = log.Captured();
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
  return -1;
}

TEST_F(MainStartupTest, TwoSecondsFromLaunchTheTitleHubWaits) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step(60);

  const std::vector<std::string> sequence = {
      "Instance: null",
      "Vorlane: This log will be displayed only in debug build",
      "$N- Switch Game State to: MainMenu  Last state: None",
      "SETTINGS:",
      "SHOW MAIN MENU",
  };
  int at = 0;
  for (const std::string& line : sequence) {
    at = FindLine(log(), line, at);
    EXPECT_GE(at, 0) << "missing or out of order: " << line;
    if (at < 0) break;
  }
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
