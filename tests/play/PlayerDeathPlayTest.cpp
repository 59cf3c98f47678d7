/*
 * Kills the player through Health::ApplyDamage and follows what comes after in simulated time,
 * judging by log lines and by which UI objects are active. The first test runs fixed stretches of
 * time and calls the respawn handler itself. The second hands the world a parsed script as its
 * input source and steps until that script stops or fails, so the tap goes through the input path.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/ScriptProbes.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using PlayerDeathPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// A killed player sees the camera turn to the dead look, then the death window, then after
// its fade the respawn button; pressing it brings the player back.
TEST_F(PlayerDeathPlayTest, DeathBringsTheDeathWindowAndItsRespawnButton) {
  StartOnMainStreet();
  Health* health = PlayerManager::playerHealth();
  UIManager* ui = Manager::ui();
  ASSERT_TRUE(health && ui && ui->deathWindow && ui->respawnButton);
  health->ApplyDamage(100000, false, false);
  RunFor(1.0f);
  EXPECT_TRUE(Logged("$N PLAYER DEAD!!"));
  EXPECT_FALSE(Logged("SHOW DEATH")) << "the window waits for the camera";
  RunFor(4.0f);
  EXPECT_TRUE(Logged("SHOW DEATH"));
  EXPECT_TRUE(ui->deathWindow->activeSelf());
  EXPECT_FALSE(ui->respawnButton->activeSelf());
  // With the 1 and 4 seconds already run, the button must still be hidden at 5 seconds and showing
  // by 13.
  RunFor(8.0f);
  ASSERT_TRUE(ui->respawnButton->activeSelf());
  ui->RespawnPlayer();
  RunFor(3.0f);
  EXPECT_TRUE(Logged("RESPAWN"));
  EXPECT_FALSE(ui->deathWindow->activeSelf());
}

// A scripted player taps the respawn button where it shows, the way a finger would.
TEST_F(PlayerDeathPlayTest, ATapOnTheShownRespawnButtonPressesIt) {
  StartOnMainStreet();
  Health* health = PlayerManager::playerHealth();
  UIManager* ui = Manager::ui();
  ASSERT_TRUE(health && ui && ui->respawnButton);
  auto source = std::make_unique<engine::ScriptedInputSource>();
  // Ownership of the source moves to the input system below, so this raw pointer is kept for the
  // host and the loop.
  engine::ScriptedInputSource* script = source.get();
  ASSERT_TRUE(script->Parse(R"({"events": [
      {"time": 0, "do": "wait", "log": "SHOW DEATH", "timeout": 10},
      {"after": 7, "do": "tap", "widget": "RespawnButton", "timeout": 10},
      {"after": 0, "do": "wait", "log": "RESPAWN", "timeout": 5},
      {"after": 0, "do": "stop"}
    ]})", "respawn.json"));
  world().input().SetSource(std::move(source));
  engine::WorldScriptHost host(world(), *script);
  AddGameProbes(host);
  health->ApplyDamage(100000, false, false);
  // At most 900 steps: a script that neither stops nor fails ends the loop here and then fails the
  // stopped() check.
  for (int i = 0; i < 30 * 30 && !script->stopped() && !script->failed(); ++i) Step();
  EXPECT_FALSE(script->failed()) << script->failure();
  EXPECT_TRUE(script->stopped());
  RunFor(3.0f);
  EXPECT_FALSE(ui->deathWindow->activeSelf());
}

}  // namespace
}  // namespace vorlane
