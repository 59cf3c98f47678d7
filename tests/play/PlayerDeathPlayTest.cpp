#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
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
  RunFor(8.0f);
  ASSERT_TRUE(ui->respawnButton->activeSelf());
  ui->RespawnPlayer();
  RunFor(3.0f);
  EXPECT_TRUE(Logged("RESPAWN"));
  EXPECT_FALSE(ui->deathWindow->activeSelf());
}

}  // namespace
}  // namespace vorlane
