#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/data/SaveFile.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/GunManager.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "tests/play/MainStreetScenario.h"
#include "tests/play/LoggedInOrder.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int PUMP_SHOTGUN = 13;
constexpr int HEADLAMP = 30;
constexpr int MAP = 67;
constexpr int WALKIE_TALKIE = 72;
constexpr const char* BANDAGES = "0500300";
constexpr const char* HARD_HAT = "0320100";
constexpr const char* OLD_HEATER = "0020100";
constexpr const char* POLICE_PISTOL = "0100000";
constexpr const char* SERVICE_KEY = "0800100";
constexpr int BASEBALL_BAT = 84;
constexpr int CROWBAR = 83;

// The demo's part from the manhole's shaft down in the sewers to the crypt under the church,
// played alone from the state the part before it leaves.
class DemoSewersChurchTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:

  // The state the part before leaves: the manhole just climbed down in phase 2 with the
  // pawnbroker's errand done (the maintenance log's optional objective running), the Headlamp
  // worn and the shotgun in hand, the bag as the trading left it; then the demo's script takes
  // over, set to play the part alone.
  engine::ScriptedInputSource* StartPart() {
    StartAtSpawnPoint(MAIN_STREET, "0901");
    PlayerData& data = *PlayerManager::playerData();
    data.gamePhase = 2;
    data.credits = 16;
    ItemManager& items = *ItemManager::instance();
    const std::vector<GameItemPtr> start = items.fixedInventory();
    for (const GameItemPtr& item : start)
      if (item) items.RemoveItem(item);
    const char* bag[] = {BANDAGES, HARD_HAT, OLD_HEATER, POLICE_PISTOL};
    for (int slot = 0; slot < 4; ++slot)
      items.AddItemToInventorySlot(GameItem::FromId(bag[slot]), slot + 2);
    for (int id : {MAP, WALKIE_TALKIE}) items.AddQuestItem(GameItem::Create(id));
    data.AddKey(GameItem::FromId(SERVICE_KEY));
    for (int id : {BASEBALL_BAT, CROWBAR}) data.AddKey(GameItem::Create(id));
    items.Replace(ItemSlot::Hat, GameItem::Create(HEADLAMP));
    items.EquipWeapon(GameItem::Create(PUMP_SHOTGUN), false);
    data.AddBullets(30, GunType::Shotgun);
    data.AddBullets(14, GunType::Pistol);
    Travel("Sewers", 0);
    if (Manager::areaName() != "Sewers" || !InPlay()) {
      ADD_FAILURE() << "the sewers never came into play";
      return nullptr;
    }
    engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "");
    if (!source || !source->PlayPart("sewers", "crypt drain")) {
      ADD_FAILURE() << "the demo's sewers part did not load";
      return nullptr;
    }
    return source;
  }
};

TEST_F(DemoSewersChurchTest, ThePartPlaysFromTheShaftToTheCrypt) {
  engine::ScriptedInputSource* source = StartPart();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(RunScript(*source, 30 * 60 * 8)) << source->failure();
  testing::ExpectLoggedInOrder(
      log(),
      {
          "LOADING FILE: SewersInteractiveObjects.bytes",
          "$N  SPAWN PT: Manhole Shaft",
          "pump status: The panel indicates pumps <A>, <B>, and <C> are active.",
          "$N- ENABLING DARKNESS WALL: False",
          "CHANGE GAME PHASE: 3",
          "END PHASE LEAD IN",
          "Queue message - Three pumps. Three switches.",
          "$N  Spawned Enemy: Spitter",
          "Optional Objective complete ...  Completion text: The log stops mid-sentence.",
          "pump status: The panel indicates pumps <B> and <C> are active.",
          "Objective complete ...setting new objective.  Completion text: The pumps are quiet.",
          "Init water level: 1",
          "Objective complete ...setting new objective.  Completion text: The water dropped "
          "halfway.",
          "CHANGE GAME PHASE: 4",
          "END PHASE LEAD IN",
          "Trying to equip: Police Pistol in equip slot: Weapon",
          "Check Player Action: Enter on target: SChurchLadder",
          "Objective complete ...setting new objective.  Completion text: Daylight. The church "
          "yard.",
          "$N- Loading Area: Sewers ; New Game: False",
          "$N  SPAWN PT: Church Yard",
          "$N  Spawned Enemy: ",
          "Objective complete ...setting new objective.  Completion text: The doors swing open.",
          "$N DISPATCHED PLAYER ACTION: InspectNote id: A1HymnSheet",
          "$N  Checking Input Sequence: EDCDE against : EDCDE",
          "Objective complete ...setting new objective.  Completion text: The floor opened. A "
          "crypt.",
          "$N DISPATCHED PLAYER ACTION: Press id: A1ChurchOrgan",
          "$N Loot Request with loot: 0820100, 0460100, 0140000",
          "Trying to equip: Hunting Rifle in equip slot: Weapon",
      });
  // Behind the darkness wall the lamp could not come off; at the church's lamp the save was
  // refused while the graves' dead fought.
  EXPECT_EQ(ItemManager::instance()->hatId(), HEADLAMP);
  // (The pause menu four times: the lamp, the pistol, the shotgun again, the rifle.)
  EXPECT_EQ(log().Count("$N- Switch Game State to: PauseMenu"), 4);
  EXPECT_FALSE(Logged("SAVE ALL DATA!!!!!"));
  // The organ played its keys.
  int organNotes = 0;
  for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
    if (v.clip.rfind("SndKeys", 0) == 0) ++organNotes;
  EXPECT_EQ(organNotes, 4);

  // The part ends in the crypt beside the drain, the chain at the full drain, in phase 4.
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_TRUE(InPlay());
  EXPECT_EQ(PlayerManager::playerData()->gamePhase, 4);
  EXPECT_EQ(PlayerManager::objectives()->currentObjective()->id, "DrainFully");
  const Vec3 at = PlayerManager::playerTransform()->position();
  EXPECT_LT(glm::distance(Vec3(at.x, 0.0f, at.z), Vec3(-30.6f, 0.0f, 20.6f)), 0.2f);
  // The rifle in hand, the shotgun and the pistols carried, the chest's vinyl and key taken
  // (the pistol went back into the shotgun's place before the ladder, the shotgun into the
  // rifle's).
  PlayerData& data = *PlayerManager::playerData();
  ASSERT_NE(data.currentGun, nullptr);
  EXPECT_EQ(data.currentGun->name(), "Hunting Rifle");
  EXPECT_EQ(ItemManager::instance()->inventoryItemIds(),
            (std::vector<std::string>{BANDAGES, HARD_HAT, OLD_HEATER, POLICE_PISTOL, "0460100",
                                      "0130000"}));
  EXPECT_TRUE(data.HasKey("Outflow Key"));

  // The sewers were left with their pumps stopped, the room half drained and the fan off.
  std::optional<engine::SaveFile> sewers =
      engine::SaveFile::Load(world().paths(), "Auto/SewersSave.txt");
  ASSERT_TRUE(sewers);
  EXPECT_EQ(sewers->Get<std::string>("SWaterPanelstate").value, "00@1^");
  for (const char* pump : {"SPumpA", "SPumpB", "SPumpC"})
    EXPECT_EQ(sewers->Get<std::string>(std::string(pump) + "state").value, "0") << pump;
  EXPECT_EQ(sewers->Get<std::string>("SPumpRoomFanstate").value, "0");
  EXPECT_EQ(sewers->Get<std::string>("SMaintenanceLogstate").value, "01@0^");
}

// The sewers' rooms are walled where no other room adjoins them: a shove or a strafe at an
// edge ends against brick, not in a fall out of the level.
TEST_F(DemoSewersChurchTest, TheSewersRoomsAreWalledWhereNothingAdjoinsThem) {
  StartOnMainStreet();
  this->Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  struct Row {
    const char* edge;
    Vec3 from;
    Vec3 direction;
  };
  const Row rows[] = {
      {"the tunnel's south side", {0.0f, -5.0f, 10.0f}, {0.0f, 0.0f, -1.0f}},
      {"the tunnel's west end", {-16.0f, -5.0f, 10.0f}, {-1.0f, 0.0f, 0.0f}},
      {"the pump station's west side", {4.0f, -5.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
      {"the pump station's north side", {8.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      {"the filtration room's north side", {-8.0f, -5.0f, -7.0f}, {0.0f, 0.0f, 1.0f}},
      {"the filtration room's south side", {-14.0f, -5.0f, -7.0f}, {0.0f, 0.0f, -1.0f}},
      {"the ladder room's west side", {-21.0f, -5.0f, -9.0f}, {-1.0f, 0.0f, 0.0f}},
      {"the crypt drain's north side", {-22.0f, -5.0f, -3.0f}, {0.0f, 0.0f, 1.0f}},
      {"the outflow's east end", {-3.0f, -5.0f, -13.5f}, {1.0f, 0.0f, 0.0f}},
  };
  const std::uint32_t walls = engine::LayerMask::GetMask("Walls");
  for (const Row& row : rows) {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast(row.from, row.direction, hit, 8.0f, walls)) << row.edge;
  }
}

}  // namespace
}  // namespace vorlane
