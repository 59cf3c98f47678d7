#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/HUDText.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using PlayerDamagePlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// On Main Street the walk down the road meets an enemy whose blows land on the player's body: health
// goes down in whole points after the armour, the regeneration delay starts again at each
// blow, the player's own floating numbers show them, and the player lives on.
TEST_F(PlayerDamagePlayTest, TheDemosEnemyBlowsLandOnThePlayersBody) {
  StartOnMainStreet();
  int numbersShown = 0;
  WalkDownMainStreet([&] {
    if (Health* h = PlayerManager::playerHealth(); h && h->hudText)
      numbersShown = std::max(numbersShown, static_cast<int>(h->hudText->mList.size()));
  });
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
