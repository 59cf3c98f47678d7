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
#include "game/world/InteractiveWaterControls.h"
#include "game/world/puzzles/PianoPuzzle.h"
#include "engine/ui/UiSystem.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int HEADLAMP = 30;
constexpr int VINYL_HONKY_TONK = 46;
constexpr int OUTFLOW_KEY = 82;
constexpr int CROWBAR = 83;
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
    pd.AddKey(GameItem::Create(CROWBAR));
    for (const char* id : {OLD_HEATER, PUMP_SHOTGUN}) items.AddItemToInventory(GameItem::FromId(id));
    pd.AddBullets(30, GunType::Shotgun);
    pd.AddBullets(20, GunType::Sniper);
    pd.AddBullets(40, GunType::Pistol);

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
    items.AddItemToInventory(GameItem::Create(VINYL_HONKY_TONK));
    PlayerManager::EquipGun(GameItem::FromId(HUNTING_RIFLE));
    // Placed as a walk would leave it: the controls stay with the player.
    PlayerManager::motion()->Warp(CRYPT, engine::LookRotation(Vec3(1.0f, 0.0f, 0.0f)));
    engine::Physics::SyncTransforms();
    for (int i = 0; i < 30 * 10 && !InPlay(); ++i) Step();
    RunFor(1.0f);
    ASSERT_TRUE(InPlay());
  }

  int FindLine(std::string_view text, int from) {
    const auto& lines = log().Captured();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
    return -1;
  }
  void ExpectInOrder(const std::vector<std::string>& sequence, int from) {
    int at = from;
    for (const std::string& line : sequence) {
      at = FindLine(line, at);
      EXPECT_GE(at, 0) << "missing or out of order: " << line;
      if (at < 0) return;
    }
  }
};

TEST_F(DemoFinalePartTest, TheLastPartPlaysFromTheCryptToTheNextPlayThrough) {
  ASSERT_NO_FATAL_FAILURE(StartInTheCrypt());
  const int start = static_cast<int>(log().Captured().size());
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("crypt drain", ""));
  EXPECT_TRUE(RunScript(*source, 30 * 60 * 6)) << source->failure();

  ExpectInOrder(
      {// the crypt's drain down to the sewers, where the chamber raises the phase
       "Check Player Action: Enter on target: A1CryptDrain", "LOADING FILE: Auto/SewersSave.txt",
       "$N  SPAWN PT: Crypt Drain", "CHANGE GAME PHASE: 5",
       // the rifle's kill, the shotgun taken up, the second kill
       "Killed enemy and removed it from active list[",
       "Trying to equip: Pump Shotgun in equip slot: Weapon",
       "Killed enemy and removed it from active list[",
       // the last drain and the phase it brings
       "Init water level: 0",
       "Objective complete ...setting new objective.  Completion text: The flood is gone.",
       "CHANGE GAME PHASE: 6", "END PHASE LEAD IN", "Check Player Action: Press on target: SWaterPanel",
       // the outflow's pair and its gate
       "$N  Spawned Enemy: Beast", "checking for key: Outflow Key",
       "Objective complete ...setting new objective.  Completion text: The gate is open.",
       "$N  OPEN area Loading DOOR!", "$N- Loading Area: Sewers ; New Game: False",
       "$N  SPAWN PT: Storm Drain",
       // the park's gate, the save by hand, the death and the reload of that save
       "Objective complete ...setting new objective.  Completion text: The breakers are in the "
       "pavilion.",
       "SAVE ALL DATA!!!!!", "$N PLAYER DEAD!!", "SHOW DEATH", "RESPAWN",
       "Manual load. copy save toi : ", "$N- On Load Game. Manual", "$N  SPAWN PT: Storm Drain"},
      start);
  EXPECT_EQ(log().Count("Killed enemy and removed it from active list["), 4);
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_EQ(PlayerManager::currentGamePhase(), 6);
  PlayerData& pd = *PlayerManager::playerData();
  EXPECT_EQ(PlayerManager::objectives()->objIndex, 17);
  EXPECT_FALSE(pd.HasKey("Outflow Key")) << "the gate took it";
  EXPECT_EQ(pd.currentGun ? pd.currentGun->bItemID : -1, 13);
  // The drained room stays drained in the sewers' saved state.
  std::optional<engine::SaveFile> sewers = engine::SaveFile::Load(world().paths(), "Auto/SewersSave.txt");
  ASSERT_TRUE(sewers);
  EXPECT_EQ(sewers->Get<std::string>("SWaterPanelstate").value, "00@0^");
}

}  // namespace
}  // namespace vorlane
