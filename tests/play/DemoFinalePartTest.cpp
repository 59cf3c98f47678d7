#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/world/puzzles/Piano.h"
#include "game/world/puzzles/PianoKey.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/ButtonContainer.h"
#include "game/world/Door.h"
#include "game/world/InteractiveWaterControls.h"
#include "game/world/puzzles/PianoPuzzle.h"
#include "engine/ui/UiSystem.h"
#include "tests/play/MainStreetScenario.h"
#include "tests/play/LoggedInOrder.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int HEADLAMP = 30;
constexpr int MAP = 67;
constexpr int WALKIE_TALKIE = 72;
constexpr int SERVICE_KEY = 80;
constexpr int OUTFLOW_KEY = 82;
constexpr int CROWBAR = 83;
constexpr int BASEBALL_BAT = 84;
constexpr const char* OLD_HEATER = "0020100";
constexpr const char* PUMP_SHOTGUN = "0130000";
constexpr const char* HUNTING_RIFLE = "0140000";

// Where the part before this one leaves the player: in the crypt, between its chest and the
// drain down into the sewers.
constexpr Vec3 CRYPT{-30.6f, 0.0f, 20.6f};

// The demo's last part on the sample game: from the crypt's drain through the sewers' last
// drain and the outflow, the park, a death and its reload, the breakers, the way back to the
// shop, the radio and the end, into the next play-through.
class DemoFinalePartTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  template <typename T>
  T* Object(const std::string& path) {
    engine::GameObject* go = world().Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  void Tap(engine::GameObject& key) {
    engine::UiSystem& ui = world().System<engine::UiSystem>();
    input().SetMousePosition(ui.UiToScreen(key.transform().position()));
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }

  // The message window's entry read and closed.
  void CloseMessage() {
    for (int i = 0; i < 30 * 5 && Manager::state() != GameState::InGamePause; ++i) Step();
    ASSERT_EQ(Manager::state(), GameState::InGamePause);
    RunFor(0.5f);
    Manager::ui()->messageWindow->OnAction();
    RunFor(1.5f);
    ASSERT_TRUE(InPlay());
  }

  // The game as the crypt leaves it: the filtration room half drained on the first visit
  // below, the hymn played (the chain at the full drain), the crypt chest's Outflow Key and
  // Vinyl taken and its Hunting Rifle in hand, the shotgun and the old pistol carried.
  void StartInTheCrypt() {
    StartAtSpawnPoint(MAIN_STREET, "1300");
    PlayerData& pd = *PlayerManager::playerData();
    pd.gamePhase = 4;
    ItemManager& items = *ItemManager::instance();
    items.Replace(ItemSlot::Hat, GameItem::Create(HEADLAMP));
    // The bag in the order the earlier parts leave it (the shotgun in its fourth slot).
    const std::vector<GameItemPtr> shipped = items.fixedInventory();
    for (const GameItemPtr& item : shipped)
      if (item) items.RemoveItem(item);
    for (const char* id : {"0500300", "0320100", OLD_HEATER, PUMP_SHOTGUN, "0460100", "0100000"})
      ASSERT_TRUE(items.AddItemToInventory(GameItem::FromId(id))) << id;
    for (int key : {SERVICE_KEY, BASEBALL_BAT, CROWBAR}) pd.AddKey(GameItem::Create(key));
    ASSERT_TRUE(pd.UseKey("Service Key"));  // its storeroom door
    for (int quest : {MAP, WALKIE_TALKIE}) items.AddQuestItem(GameItem::Create(quest));
    pd.credits = 16;
    // The shells ran short on the way; no rounds for the rifle yet.
    pd.AddBullets(4, GunType::Shotgun);
    pd.AddBullets(30, GunType::Pistol);

    // Phase 1 left the shop's front door unbolted and open, and the pawnbroker's radio set on.
    Door* front = Object<Door>("InteractiveObjects/A1ShopFrontDoor");
    ASSERT_NE(front, nullptr);
    front->UnlockAndOpen();
    RunFor(2.0f);
    ButtonContainer* radio = Object<ButtonContainer>("InteractiveObjects/A1ShopRadioSet");
    ASSERT_NE(radio, nullptr);
    StandBefore(radio->transform());
    radio->OnInteract();
    for (int i = 0; i < 30 * 10 && !(radio->on && InPlay()); ++i) Step();
    ASSERT_TRUE(radio->on);

    // The first stage of the drain, taken on the way up to the church.
    Travel("Sewers", 1);
    ASSERT_EQ(Manager::areaName(), "Sewers");
    auto* water = Object<InteractiveWaterControls>("DarkAndWater/SWaterPanel");
    ASSERT_NE(water, nullptr);
    water->OnInteract();
    RunFor(3.0f);
    ASSERT_EQ(water->waterLevel(), 1);
    ASSERT_NO_FATAL_FAILURE(CloseMessage());
    Travel("Area1", 1);
    ASSERT_EQ(Manager::areaName(), "Area1");

    // The hymn opens the crypt.
    auto* piano = Object<PianoPuzzle>("InteractiveObjects/A1ChurchPiano");
    ASSERT_NE(piano, nullptr);
    Warp(piano->transform().position() + Vec3(0.0f, 0.0f, -1.0f));
    RunFor(0.5f);
    piano->OnInteract();
    RunFor(2.0f);
    for (char c : std::string("EDCDE"))
      for (const auto& key : Manager::ui()->piano->keys)
        if (key && key->keyValue == std::string(1, c)) Tap(key->gameObject());
    for (int i = 0; i < 40 && PlayerManager::objectives()->objIndex != 14; ++i) RunFor(0.5f);
    ASSERT_EQ(PlayerManager::objectives()->objIndex, 14);
    RunFor(4.0f);
    ASSERT_TRUE(InPlay());

    // The chest's loot.
    pd.AddKey(GameItem::Create(OUTFLOW_KEY));
    PlayerManager::EquipGun(GameItem::FromId(HUNTING_RIFLE));
    // Placed as a walk would leave it: the controls stay with the player.
    PlayerManager::motion()->Warp(CRYPT, engine::LookRotation(Vec3(1.0f, 0.0f, 0.0f)));
    engine::Physics::SyncTransforms();
    for (int i = 0; i < 30 * 10 && !InPlay(); ++i) Step();
    RunFor(1.0f);
    ASSERT_TRUE(InPlay());
  }
};

TEST_F(DemoFinalePartTest, TheLastPartPlaysFromTheCryptToTheNextPlayThrough) {
  ASSERT_NO_FATAL_FAILURE(StartInTheCrypt());
  const int credits = PlayerManager::playerData()->credits;
  const int start = static_cast<int>(log().Captured().size());
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("crypt drain", ""));
  ASSERT_TRUE(RunScript(*source, 30 * 60 * 15)) << source->failure();

  testing::ExpectLoggedInOrder(
      log(),
      {// the crypt's drain down to the sewers, where the chamber raises the phase
       "Check Player Action: Enter on target: A1CryptDrain", "LOADING FILE: Auto/SewersSave.txt",
       "$N  SPAWN PT: Crypt Drain", "CHANGE GAME PHASE: 5",
       // the crate's rounds for the rifle and shells
       "$N Loot Request with loot: 0230600, 0221800",
       // the rifle's kill, the shotgun taken up, the second kill
       "Killed enemy and removed it from active list[",
       "Trying to equip: Pump Shotgun in equip slot: Weapon",
       "Killed enemy and removed it from active list[",
       // the last drain and the phase it brings; the panel once more
       "Init water level: 0",
       "Objective complete ...setting new objective.  Completion text: The flood is gone.",
       "CHANGE GAME PHASE: 6", "END PHASE LEAD IN",
       "Check Player Action: Press on target: SWaterPanel",
       // the outflow's pair and its gate
       "$N  Spawned Enemy: Beast", "checking for key: Outflow Key",
       "Objective complete ...setting new objective.  Completion text: The gate is open.",
       "$N  OPEN area Loading DOOR!", "$N- Loading Area: Sewers ; New Game: False",
       "$N  SPAWN PT: Storm Drain",
       // the park's gate, the save by hand, the death and the reload of that save
       "Objective complete ...setting new objective.  Completion text: The breakers are in the "
       "pavilion.",
       "SAVE ALL DATA!!!!!", "$N PLAYER DEAD!!", "SHOW DEATH", "RESPAWN",
       "Manual load. copy save toi : ", "$N- On Load Game. Manual", "$N  SPAWN PT: Storm Drain",
       // the note and the breakers
       "$N DISPATCHED PLAYER ACTION: InspectNote id: A1BreakerNote",
       "$N  Checking Input Sequence: CAB against : CAB",
       "Objective complete ...setting new objective.  Completion text: The transformer is "
       "humming.",
       "CHANGE GAME PHASE: 7", "END PHASE LEAD IN",
       // the horde on Main Street, the shop, the radio and the end
       "$N  Spawned Enemy: Circler",
       "Objective complete ...setting new objective.  Completion text: the pawnbroker is waiting "
       "by the radio.",
       "Objective complete ...setting new objective.  Completion text: Someone answered.",
       "CHANGE GAME PHASE: 8", "END PHASE LEAD IN",
       "BEAT THE GAME!!! I'M SAVEING PLUS!!!!!!!!!!!!!!!!!!!!", "SHOW MAIN MENU",
       // the next play-through
       "$N- On Load Game. Auto", "$N  SPAWN PT: Back Room",
       "Objective complete ...setting new objective.  Completion text: He lowered the shotgun.",
       "Old Heater is in the inventory."},
      start);

  // The next play-through: phase 1 in the town, past the pawnbroker's first meeting, with what
  // the last one earned but its keys, quest items and lamp.
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_EQ(PlayerManager::currentGamePhase(), 1);
  EXPECT_EQ(PlayerManager::objectives()->objIndex, 1);
  PlayerData& pd = *PlayerManager::playerData();
  EXPECT_EQ(pd.currentGun ? pd.currentGun->bItemID : -1, 99) << "the Big Heater in hand";
  EXPECT_EQ(pd.credits, credits);
  EXPECT_FALSE(pd.HasKey("Crowbar"));
  EXPECT_FALSE(pd.HasKey("Outflow Key"));
  EXPECT_TRUE(pd.HasQuestItem("Map")) << "the hand-over gives the map again";
  ItemManager& items = *ItemManager::instance();
  EXPECT_EQ(items.currentHat(), nullptr) << "the Headlamp is gone";
  const std::vector<std::string> carried = items.inventoryItemIds();
  auto carries = [&](std::string_view id) {
    return std::find(carried.begin(), carried.end(), id) != carried.end();
  };
  EXPECT_TRUE(carries(PUMP_SHOTGUN));
  EXPECT_TRUE(carries("0460100")) << "the Vinyl is kept";
  EXPECT_FALSE(carries(OLD_HEATER)) << "the old pistol went back";
  // The finished game's area states went with it; the shop is as it was shipped.
  EXPECT_FALSE(engine::SaveFile::Exists(world().paths(), "Auto/SewersSave.txt"));
  std::optional<engine::SaveFile> record =
      engine::SaveFile::Load(world().paths(), Settings::playerDataAutoSaveFile);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get<int>("gp").value, 1);
  EXPECT_EQ(record->Get<std::string>("ca").value, "Area1");
}

}  // namespace
}  // namespace vorlane
