#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/combat/GunManager.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int OLD_HEATER = 2;
constexpr int POLICE_PISTOL = 10;
constexpr int PUMP_SHOTGUN = 13;
constexpr int HEADLAMP = 30;
constexpr int HARD_HAT = 32;
constexpr int WORK_BOOTS = 35;
constexpr int AMMO_BELT_BUCKLE = 34;
constexpr int BANDAGE_ROLL = 50;
constexpr int MAP = 67;
constexpr int WALKIE_TALKIE = 72;
constexpr int CROWBAR = 83;
constexpr int BASEBALL_BAT = 84;

// The demo's part from the manhole's shaft down in the sewers to the crypt under the church,
// played alone from the state the part before it leaves.
class DemoSewersChurchTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  static int FindLine(const engine::Log& log, std::string_view text, int from) {
    const auto& lines = log.Captured();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
    return -1;
  }
  void ExpectInOrder(const std::vector<std::string>& sequence) {
    int at = 0;
    for (const std::string& line : sequence) {
      at = FindLine(log(), line, at);
      EXPECT_GE(at, 0) << "missing or out of order: " << line;
      if (at < 0) return;
    }
  }

  // The state the part begins in: the manhole was just climbed down in phase 2 with the
  // pawnbroker's errand done, the Headlamp worn and the shotgun in hand; then the demo's script
  // takes over, set to play the part alone.
  engine::ScriptedInputSource* StartPart() {
    StartAtSpawnPoint(MAIN_STREET, "0901");
    PlayerData& data = *PlayerManager::playerData();
    data.gamePhase = 2;
    ItemManager& items = *ItemManager::instance();
    const std::vector<GameItemPtr> start = items.fixedInventory();
    for (const GameItemPtr& item : start)
      if (item) items.RemoveItem(item);
    for (int id : {POLICE_PISTOL, OLD_HEATER, BANDAGE_ROLL, HARD_HAT, WORK_BOOTS, AMMO_BELT_BUCKLE})
      items.AddItemToInventory(GameItem::Create(id));
    for (int id : {MAP, WALKIE_TALKIE, CROWBAR, BASEBALL_BAT})
      items.AddQuestItem(GameItem::Create(id));
    items.Replace(ItemSlot::Hat, GameItem::Create(HEADLAMP));
    PlayerManager::instance()->EquipGun(GameItem::Create(PUMP_SHOTGUN));
    data.AddBullets(40, GunType::Shotgun);
    data.AddBullets(60, GunType::Pistol);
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
  ASSERT_TRUE(RunScript(*source, 30 * 60 * 5)) << source->failure();
  ExpectInOrder({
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
      "Objective complete ...setting new objective.  Completion text: The water dropped halfway.",
      "CHANGE GAME PHASE: 4",
      "END PHASE LEAD IN",
      "Check Player Action: Enter on target: SChurchLadder",
      "Objective complete ...setting new objective.  Completion text: Daylight. The church yard.",
      "$N- Loading Area: Sewers ; New Game: False",
      "$N  SPAWN PT: Church Yard",
  });
  // Behind the darkness wall the lamp could not come off; the notification said so and went.
  EXPECT_EQ(ItemManager::instance()->hatId(), HEADLAMP);
  EXPECT_EQ(scriptHost()->Probe("notification"), "");

  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_EQ(PlayerManager::playerData()->gamePhase, 4);
  EXPECT_EQ(PlayerManager::objectives()->currentObjective()->id, "OpenChurch");
  // The sewers were left with their pumps stopped, the room half drained and the fan off.
  std::optional<engine::SaveFile> sewers = engine::SaveFile::Load(world().paths(), "Auto/SewersSave.txt");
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
