#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractiveButton.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using PlayerReplacedPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// The end of a game sets its player aside and the next load spawns a new one: the action
// icons measure from the new player, so the one it stands before becomes the one to tap (not
// dropped at once for the old player's distance).
TEST_F(PlayerReplacedPlayTest, TheIconsMeasureFromTheNewPlayer) {
  StartOnMainStreet();
  engine::Transform* old = PlayerManager::playerTransform();
  ASSERT_NE(old, nullptr);
  old->gameObject().SetActive(false);
  Travel("Area1", 1);
  ASSERT_NE(PlayerManager::playerTransform(), old);
  engine::GameObject* radio = world().Find("InteractiveObjects/A1ShopRadioSet");
  ASSERT_NE(radio, nullptr);
  StandBefore(radio->transform());
  RunFor(1.0f);
  InteractiveButton* icon = InteractiveButton::ActiveButton();
  ASSERT_NE(icon, nullptr) << "no icon to tap beside the radio set";
  EXPECT_TRUE(icon->transform().IsChildOf(radio->transform()));
}

}  // namespace
}  // namespace vorlane
