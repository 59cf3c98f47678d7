#include <gtest/gtest.h>

#include "engine/addons/ModalWindow.h"
#include "engine/base/Vec.h"
#include "engine/data/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Settings.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/MessageWindow.h"
#include "game/world/InteractiveCheckpoint.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

// The sample's pause menu and save points, used as a player uses them: taps on the menu's
// widgets where they show, and on the town's travel signs.
class PauseMenuPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  void Tap(const std::string& path) {
    engine::GameObject* go = world().Find(path);
    ASSERT_NE(go, nullptr) << path;
    const engine::Vec2 at = world().System<engine::UiSystem>().UiToScreen(go->transform().position());
    input().SetMousePosition(at);
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  void TapMenu(const std::string& path) { Tap("Manager/UI/PauseMenu/" + path); }
  bool On(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(path);
    return go && go->activeInHierarchy();
  }
  UIManager& ui() { return *Manager::ui(); }
  InteractiveCheckpoint* Save(const std::string& id) {
    for (InteractiveCheckpoint* c : world().FindObjectsOfType<InteractiveCheckpoint>(true))
      if (c->id == id) return c;
    return nullptr;
  }
  // The sign's click, as a tap on it in the world gives.
  void Click(const std::string& sign) {
    engine::GameObject* go = world().FindIncludingInactive(sign);
    ASSERT_NE(go, nullptr) << sign;
    go->GetComponent<engine::Button>()->OnClick();
  }
  engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3(v.x, 0.0f, v.z); }
  MessageWindow& window() { return *ui().messageWindow; }
  void ConfirmWindow() {
    RunFor(0.6f);
    window().OnConfirm();
    RunFor(1.0f);
  }
};

TEST_F(PauseMenuPlayTest, EveryTabAPointOnAimTheMapAndDamageNumbersOffAndOn) {
  StartOnMainStreet();
  PlayerData& pd = *PlayerManager::playerData();
  pd.attributePoints = 1;
  const int aim = pd.aim();
  ItemManager::instance()->AddQuestItem(GameItem::Create(67));  // the pawnbroker's Map
  input().SetButton("Pause", true);
  Step();
  input().SetButton("Pause", false);
  RunFor(0.5f);
  ASSERT_EQ(Manager::state(), GameState::PauseMenu);
  EXPECT_TRUE(On("Manager/UI/PauseMenu/InventoryPanel"));
  EXPECT_TRUE(On("Manager/UI/PauseMenu/CharacterTab/Badge"));

  TapMenu("CharacterTab");
  EXPECT_EQ(ui().pauseMenuState, PauseMenuState::Character);
  EXPECT_FALSE(On("Manager/UI/PauseMenu/CharacterTab/Badge"));
  TapMenu("CharacterPanel/AimButton");
  EXPECT_EQ(pd.aim(), aim + 1);
  EXPECT_EQ(pd.attributePoints, 0);
  EXPECT_EQ(ui().remainingPointsLabel->text(), "0");

  TapMenu("MapTab");
  EXPECT_TRUE(Logged("SETTING MAP MARKERS!"));
  EXPECT_TRUE(On("Manager/UI/PauseMenu/MapPanel/MapScroller/MapPicture"));
  EXPECT_FALSE(On("Manager/UI/PauseMenu/MapPanel/NoMap"));
  TapMenu("JournalTab");
  EXPECT_TRUE(ui().mapMarkers.empty());
  EXPECT_FALSE(ui().journalObjectiveLabel->text().empty());

  TapMenu("SettingsTab");
  ASSERT_TRUE(On("Manager/UI/PauseMenu/SettingsPanel/DamageNumbersToggle"));
  EXPECT_TRUE(ui().damageNumbersToggle->value());
  TapMenu("SettingsPanel/DamageNumbersToggle");
  EXPECT_EQ(engine::Prefs(world().paths()).GetString("DamageNumbersEnabled"), "false");
  TapMenu("SettingsPanel/DamageNumbersToggle");
  EXPECT_EQ(engine::Prefs(world().paths()).GetString("DamageNumbersEnabled"), "true");

  // The gamepad's Pause is read in play only; the menu's own button resumes.
  TapMenu("ResumeButton");
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(On("Manager/UI/PauseMenu"));
  EXPECT_TRUE(Settings::showDamageNumbers());
}

TEST_F(PauseMenuPlayTest, TheTownsSavePointsSaveAndTheirSignsTravelToAndFromTheShop) {
  StartOnMainStreet();
  InteractiveCheckpoint* street = Save("A1MainStreetSave");
  ASSERT_NE(street, nullptr);
  EXPECT_EQ(street->spawnPointIndex, 3);
  EXPECT_TRUE(InteractiveCheckpoint::warpingEnabled());
  EXPECT_TRUE(street->enableAction());
  // Once Main Street's walkers have seen the player: no saving in a fight.
  for (int i = 0; i < 40 && !PlayerManager::inCombat(); ++i) RunFor(0.25f);
  ASSERT_TRUE(PlayerManager::inCombat());
  street->OnInteract();
  RunFor(0.5f);
  EXPECT_FALSE(ui().modalWindow->isOpen());
  EXPECT_EQ(ui().notificationLabel->text(), "NOT WHILE IN COMBAT");

  // The shop's sign takes the player to the current checkpoint, which it names.
  engine::Transform& player = *PlayerManager::playerTransform();
  PlayerManager::playerData()->spawnPointIndex = 2;
  Click("A1ShopTravelSign");
  EXPECT_NE(window().messageWindowLabel->text().find("Storm Drain"), std::string::npos);
  ConfirmWindow();
  EXPECT_LT(glm::length(Flat(player.position()) - engine::Vec3(-29.0f, 0.0f, -17.0f)), 0.5f);

  // Nothing to read at the storm drain's lamp: the question at once; yes saves there.
  InteractiveCheckpoint* drain = Save("A1StormDrainSave");
  ASSERT_NE(drain, nullptr);
  PlayerManager::playerData()->spawnPointIndex = 1;
  ASSERT_FALSE(PlayerManager::inCombat());
  drain->OnInteract();
  RunFor(0.5f);
  ASSERT_TRUE(ui().modalWindow->isOpen());
  ui().modalWindow->Yes();
  RunFor(0.5f);
  EXPECT_TRUE(Logged("SAVE ALL DATA!!!!!"));
  PlayerData saved;
  ASSERT_TRUE(saved.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(saved.spawnPointIndex, 2);

  // Every other sign goes back to the shop.
  Click("A1StormDrainTravelSign");
  EXPECT_NE(window().messageWindowLabel->text().find("Pawnshop"), std::string::npos);
  ConfirmWindow();
  EXPECT_LT(glm::length(Flat(player.position()) - engine::Vec3(-8.0f, 0.0f, 8.0f)), 0.5f);

  // The church's lamp is dead: its sign says so and goes nowhere.
  Click("A1ChurchTravelSignDead");
  RunFor(0.6f);
  EXPECT_NE(window().messageWindowLabel->text().find("not powered"), std::string::npos);
  EXPECT_LT(glm::length(Flat(player.position()) - engine::Vec3(-8.0f, 0.0f, 8.0f)), 0.5f);
}

}  // namespace
}  // namespace vorlane
