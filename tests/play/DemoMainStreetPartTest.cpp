#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/SaveFile.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/Door.h"
#include "game/world/InteractiveNPC.h"
#include "tests/play/MainStreetScenario.h"
#include "tests/play/LoggedInOrder.h"

namespace vorlane {
namespace {

constexpr int PAWN_SHOP = 1;

// The demo's Main Street part, after the generator: the pawnbroker's new stock and a round of
// trading, the motel's safe and rooms, the hardware store, a save and a fast travel back to the
// shop, the errand handed in, and the manhole down into the sewers.
class DemoMainStreetPartTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // What the run before this part leaves: phase 2 with Main Street powered, the pawnbroker past
  // his first meeting, the front door open, and the loot of the first phase in the pack.
  void StartAfterTheGenerator() {
    ASSERT_TRUE(world().scenes().LoadScene("Main"));
    Step();
    ASSERT_NE(Manager::instance(), nullptr);
    Manager::instance()->skipIntro = true;
    Manager::OnNewGame(false);
    PlayerData* pd = PlayerManager::playerData();
    ASSERT_NE(pd, nullptr);
    pd->spawnPointIndex = PAWN_SHOP;
    pd->gamePhase = 2;
    pd->gunId = "0100000";  // the Police Pistol
    pd->invIds = {"0400500", "0410100", "0500300", "0420200", "0020000"};
    pd->questInvIds = {"0670100", "0720100"};
    pd->credits = 410;
    // The whole run's rounds and shells and a few more: this part's fights, played alone, go
    // otherwise than in the whole run.
    pd->totalBullets = {42, 0, 10, 0};
    pd->AddKey(GameItem::Create(80));
    pd->keys.back().uses = 1;  // the gas station's storeroom took one
    pd->attributePoints = 0;
    pd->baseStats = StatGroup(1, 0, 0);
    ItemManager::instance()->InitStoreItems({}, 2, true);
    PlayerManager::objectives()->Init("0600");
    for (int i = 0; i < 30 * 30 && !InPlay(); ++i) Step();
    ASSERT_TRUE(InPlay());
    ASSERT_EQ(Manager::areaName(), "Area1");
    engine::GameObject* vendor = world().Find("InteractiveObjects/A1Vendor");
    ASSERT_NE(vendor, nullptr);
    vendor->GetComponent<InteractiveNPC>()->Init("01");
    // The generator's event sends him back to his new information.
    vendor->GetComponent<InteractiveNPC>()->ChangeMode("NewInfo");
    engine::GameObject* door = world().Find("InteractiveObjects/A1ShopFrontDoor");
    ASSERT_NE(door, nullptr);
    // Open, as the way out and back in left it.
    door->GetComponent<Door>()->Init("01Shop Bolt@1^");
    door->GetComponent<Door>()->OpenDoor(true);
    // The motel office's door stands open from the slot machine's visit.
    engine::GameObject* office = world().Find("InteractiveObjects/A1MotelOfficeDoor");
    ASSERT_NE(office, nullptr);
    office->GetComponent<Door>()->Init("01@1^");
    office->GetComponent<Door>()->OpenDoor(true);
    RunFor(1.0f);
  }
};

TEST_F(DemoMainStreetPartTest, TradesFetchesTheErrandAndGoesDownTheManhole) {
  StartAfterTheGenerator();
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("phase 2", "sewers"));
  ASSERT_TRUE(RunScript(*source, 30 * 60 * 6)) << source->failure();

  testing::ExpectLoggedInOrder(
      log(), {"Open NPC Window...",
              "$N Add GameItem: 0130000 Pump Shotgun",
              "Check Player Action: Speak on target: A1Vendor",
              "Objective complete ...setting new objective.  Completion text: He looked relieved.",
              "Trying to equip: Pump Shotgun in equip slot: Weapon",
              "Destroy item: Cigarettes",
              "$N  Checking Input Sequence: 0413 against : 0413",
              "$N Loot Request with loot: 0620100, 0450100",
              "$N DISPATCHED PLAYER ACTION: OpenDoorSwipe id: A1MotelRoom2Door",
              "Optional Objective complete ...  Completion text: Static, then a test pattern.",
              "$N Add GameItem: 0350100 Work Boots",
              "$N DISPATCHED PLAYER ACTION: KickOpenDoor id: A1HardwareDoor",
              "All quest items found!!!  Needs turn-in: True",
              "SAVE ALL DATA!!!!!",
              "Manual load. copy save to: ",
              "Confirmation Window..message: Return to the ",
              "Add Reward Item: Headlamp",
              "ADVANCE OBECTIVE FROM TURN IN",
              "$N- TRYING TO EQUIP: Headlamp",
              "$N DISPATCHED PLAYER ACTION: Press id: A1ShopRadio",
              "$N DISPATCHED PLAYER ACTION: Press id: A1ShopRadio",
              "Queue message - Rusted shut. That <Crowbar> should do it.",
              "$N A1Manhole UNLoCK DOOR!",
              "Check Player Action: Enter on target: A1Manhole",
              "$N- Loading Area: Area1 ; New Game: False",
              "LOADING FILE: SewersInteractiveObjects.bytes",
              "$N  SPAWN PT: Manhole Shaft"});

  // Down the shaft, in play, with the Headlamp on and the next objective the pumps.
  EXPECT_EQ(Manager::areaName(), "Sewers");
  EXPECT_TRUE(InPlay());
  const engine::Vec3 at = PlayerManager::playerTransform()->position();
  EXPECT_NEAR(at.x, 18.0f, 0.5f);
  EXPECT_NEAR(at.z, 9.0f, 0.5f);
  PlayerData& pd = *PlayerManager::playerData();
  EXPECT_EQ(pd.gamePhase, 2);
  EXPECT_EQ(PlayerManager::objectives()->currentObjective()->id, "StopPumps");

  // The shotgun, a box of shells and the Heater's first upgrade, paid in part with the scrap
  // metal and the wristwatch; then the boots and the buckle sold for four more boxes.
  EXPECT_EQ(pd.credits, 410 - 300 - 30 + 5 * 3 + 15 - 100 + 36 + 90 - 4 * 30);
  EXPECT_GE(pd.totalBullets[2], 4 * 5);
  ItemManager& items = *ItemManager::instance();
  EXPECT_EQ(items.gunId(), "0130000");
  EXPECT_EQ(items.hatId(), 30);
  const std::vector<std::string> pack = items.inventoryItemIds();
  auto holds = [&](const std::string& id) {
    return std::find(pack.begin(), pack.end(), id) != pack.end();
  };
  // The sewers' load laid the pack out again without its gaps.
  EXPECT_EQ(pack, (std::vector<std::string>{"0500300", "0320100", "0020100" /* upgraded */,
                                            "0100000"}));
  for (const char* gone : {"0400500", "0410100", "0420200", "0450100", "0350100", "0340100",
                           "0300100"})
    EXPECT_FALSE(holds(gone)) << gone;
  // The record became a point, spent on Strength.
  EXPECT_EQ(pd.strength(), 1);
  EXPECT_EQ(pd.attributePoints, 0);
  // The pills and the tubes went to the pawnbroker; the tools stay.
  EXPECT_FALSE(items.HasQuestItem("Heart Pills"));
  EXPECT_FALSE(items.HasQuestItem("Radio Tubes"));
  EXPECT_TRUE(items.HasQuestItem("Map"));
  for (const char* key : {"Crowbar", "Baseball Bat", "Service Key"}) EXPECT_TRUE(pd.HasKey(key)) << key;
  EXPECT_TRUE(pd.hasBat);
  // Area1 as the part left it: the TV shot, the safe open, the manhole pried.
  std::optional<engine::SaveFile> town = engine::SaveFile::Load(world().paths(), "Auto/Area1Save.txt");
  ASSERT_TRUE(town);
  EXPECT_EQ(town->Get<std::string>("A1MotelTVstate").value.substr(0, 1), "1");
  EXPECT_EQ(town->Get<std::string>("A1Manholestate").value, "01Crowbar@1^");
  EXPECT_EQ(town->Get<std::string>("A1MotelSafestate").value.substr(0, 2), "01");
  // The manual save at the Main Street lamp.
  std::optional<engine::SaveFile> manual = engine::SaveFile::Load(world().paths(), "PlayerData.txt");
  ASSERT_TRUE(manual);
  EXPECT_EQ(manual->Get<int>("spi").value, 3);
  EXPECT_EQ(manual->Get<std::string>("op").value.substr(0, 2), "07");
}

}  // namespace
}  // namespace vorlane
