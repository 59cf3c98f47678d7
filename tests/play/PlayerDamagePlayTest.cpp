#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/HUDText.h"

namespace vorlane {
namespace {

using PlayerDamagePlayTest = engine::testing::TestWorld;

// On Main Street the demo's walk meets an enemy whose blows land on the player's body: health
// goes down in whole points after the armour, the regeneration delay starts again at each
// blow, the player's own floating numbers show them, and the player lives on.
TEST_F(PlayerDamagePlayTest, TheDemosEnemyBlowsLandOnThePlayersBody) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  int numbersShown = 0;
  for (int frame = 0; frame < 30 * 90 && !source->stopped(); ++frame) {
    Step();
    if (Health* h = PlayerManager::playerHealth(); h && h->hudText)
      numbersShown = std::max(numbersShown, static_cast<int>(h->hudText->mList.size()));
  }
  ASSERT_TRUE(source->stopped());
  Health* h = PlayerManager::playerHealth();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->isPlayer());
  EXPECT_LT(h->health(), static_cast<int>(h->maxHealth())) << "no blow reached the player";
  EXPECT_TRUE(Logged("setting new last damage time"));
  EXPECT_GT(h->lastDamageTime(), 0.0f);
  EXPECT_GT(numbersShown, 0);
  EXPECT_FALSE(h->dead());
  EXPECT_FALSE(Logged("No receiver of signal"));
}

}  // namespace
}  // namespace vorlane
