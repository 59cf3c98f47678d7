#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/MessageWindow.h"
#include "engine/scene/Transform.h"
#include "game/core/Settings.h"
#include "game/combat/Health.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "tests/play/LoggedInOrder.h"

namespace vorlane {
namespace {

using DemoRunTest = engine::testing::TestWorld;

// The whole arc plays about eighteen minutes of game time.
constexpr int WHOLE_RUN_FRAMES = 30 * 60 * 25;

// The whole run of the demo from the title hub: its milestones pass in order through the town,
// the sewers, the church, the outflow, the park and the final horde to the end of the game, and
// Continue starts the next play-through with what the last one earned.
TEST_F(DemoRunTest, TheWholeRunPlaysTheArcIntoTheNextPlayThrough) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(RunScript(*source, WHOLE_RUN_FRAMES)) << source->failure();
  EXPECT_TRUE(source->stopped());
  EXPECT_EQ(source->milestonesReached(), 134u);
  EXPECT_EQ(log().Count("$N PLAYER DEAD!!"), 1);  // the park's, answered by the manual save
  EXPECT_EQ(log().Count("BEAT THE GAME!!! I'M SAVEING PLUS!!!!!!!!!!!!!!!!!!!!"), 1);
  EXPECT_FALSE(Logged("NOT FOUND"));
  EXPECT_FALSE(Logged("] NOT found"));
  EXPECT_FALSE(Logged("Incorrect number of lightmaps!"));

  // The next play-through: phase 1 in the town past the pawnbroker's first meeting, his Big
  // Heater in hand, what was bought and found kept, the keys, the quest items and the lamp of
  // the last one gone (his hand-over gives the map and walkie-talkie again).
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_EQ(Manager::state(), GameState::Play);
  PlayerData& data = *PlayerManager::playerData();
  EXPECT_EQ(data.gamePhase, 1);
  ObjectiveManager& om = *PlayerManager::objectives();
  EXPECT_EQ(om.objIndex, 1);
  EXPECT_FALSE(PlayerManager::playerHealth()->dead());
  ASSERT_NE(data.currentGun, nullptr);
  EXPECT_EQ(data.currentGun->bItemID, 99) << "the Big Heater in hand";
  ItemManager& items = *ItemManager::instance();
  const std::vector<std::string> carried = items.inventoryItemIds();
  auto carries = [&](std::string_view id) {
    return std::find(carried.begin(), carried.end(), id) != carried.end();
  };
  EXPECT_TRUE(carries("0130000")) << "the Pump Shotgun";
  EXPECT_TRUE(carries("0140000")) << "the Hunting Rifle";
  EXPECT_FALSE(carries("0020100")) << "the Old Heater went back to him";
  EXPECT_EQ(items.currentHat(), nullptr) << "the Headlamp is gone";
  for (const char* key : {"Crowbar", "Outflow Key", "Service Key", "Baseball Bat"})
    EXPECT_FALSE(data.HasKey(key)) << key;
  EXPECT_TRUE(items.HasQuestItem("Map"));
  EXPECT_TRUE(items.HasQuestItem("Walkie-Talkie"));
  // The finished game's area states went with it; the record is the next play-through's.
  EXPECT_FALSE(engine::SaveFile::Exists(world().paths(), "Auto/SewersSave.txt"));
  std::optional<engine::SaveFile> record =
      engine::SaveFile::Load(world().paths(), Settings::playerDataAutoSaveFile);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get<int>("gp").value, 1);
  EXPECT_EQ(record->Get<std::string>("ca").value, "Area1");
}

// The run's first phase, from the title hub to the generator: the game and its auto slot end
// in the state the next part of the arc starts from.
TEST_F(DemoRunTest, TheFirstPhaseEndsInTheStateItSaved) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "phase 2"));
  ASSERT_TRUE(RunScript(*source)) << source->failure();

  testing::ExpectLoggedInOrder(
      log(), {"$N- Switch Game State to: MainMenu  Last state: None", "SHOW MAIN MENU",
              "$N- On New Game. del save: False", "HIDE MAIN MENU", "$N- load player data: Default",
              "init objective - objIndex: 0 active: False", "$N- New Game.... Starting Area: Area1",
              "$N- Loading Area:  ; New Game: True", "LOADING FILE: Area1InteractiveObjects.bytes",
              "Enemy area auto-save exists: False", "Initialized Interactive Objects - COUNT: ",
              "$N  SPAWN PT: Back Room", "$N- Switch Game State to: Play  Last state: MainMenu",
              "ShowStory", "$N- Checkpoint MakeActive()...active checkpoint: null"});
  // The shop's first-aid box, used at full health, only said so; after the street fight it
  // healed.
  testing::ExpectLoggedInOrder(log(),
                               {"Highlight on[A1ShopFirstAid]", "Message Window Close",
                                "$N DISPATCHED PLAYER ACTION: RestoreHealth id: A1ShopFirstAid"});
  // The pawnbroker's pistol hand-over and its auto-save, then the door's own one.
  testing::ExpectLoggedInOrder(log(), {"Equip Pistol!!", "$N- Save Folder: ", "SAVED 8 Enemy Areas",
                                       "TOTAL SAVED OBJECTS: ", "$N- Save Folder: "});
  EXPECT_EQ(log().Count("$N  SPAWN PT: "), 1);
  // The street's three, Main Street's two and the gas station's pair (the one they call up
  // later may or may not have come by the end).
  EXPECT_GE(log().Count("Killed enemy and removed it from active list["), 7);
  // The new game came from the hub's slot screen, reached by tapping Play.
  EXPECT_EQ(Manager::ui()->mainMenuState(), MainMenuState::PlayGame);
  EXPECT_FALSE(Logged("NOT FOUND"));
  EXPECT_FALSE(Logged("] NOT found"));
  EXPECT_FALSE(Logged("Incorrect number of lightmaps!"));
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(Manager::instance()->newGame);

  // Where the run stands: the generator runs Main Street in phase 2, the pawnbroker is to be
  // told, and the player waits by the shop's lamp with the Police Pistol in hand.
  PlayerData& data = *PlayerManager::playerData();
  EXPECT_EQ(data.gamePhase, 2);
  ObjectiveManager& om = *PlayerManager::objectives();
  EXPECT_EQ(om.objIndex, 6);
  ASSERT_NE(om.currentObjective(), nullptr);
  EXPECT_EQ(om.currentObjective()->id, "ReportPower");
  EXPECT_EQ(data.credits, 410);  // two boxes of 9mm
  ItemManager& items = *ItemManager::instance();
  ASSERT_NE(items.currentGun(), nullptr);
  EXPECT_EQ(items.currentGun()->internalID, "0100000");
  // Scrap metal from home and the garage, the watch, the bandages, the mailbox's cigarettes
  // and the Heater, put away for the Police Pistol.
  EXPECT_EQ(items.inventoryItemIds(),
            (std::vector<std::string>{"0400500", "0410100", "0500300", "0420200", "0020000"}));
  EXPECT_TRUE(items.HasQuestItem("Map"));
  EXPECT_TRUE(items.HasQuestItem("Walkie-Talkie"));
  EXPECT_FALSE(items.HasQuestItem("Empty Gas Can"));
  Health* health = PlayerManager::playerHealth();
  ASSERT_NE(health, nullptr);
  EXPECT_FALSE(health->dead());
  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(player->position().x, -8.0f, 0.15f);
  EXPECT_NEAR(player->position().z, 8.0f, 0.15f);
  EXPECT_FALSE(Manager::ui()->messageWindow->gameObject().activeSelf());

  // The auto slot, as the generator's objective left it.
  const engine::Paths& paths = world().paths();
  std::optional<engine::SaveFile> pd =
      engine::SaveFile::Load(paths, Settings::playerDataAutoSaveFile);
  ASSERT_TRUE(pd);
  EXPECT_EQ(pd->Get<std::string>("ca").value, "Area1");
  // The way out passed the shop's lamp, which made the pawn shop the respawn point.
  EXPECT_EQ(pd->Get<int>("spi").value, 1);
  EXPECT_EQ(pd->Get<int>("gp").value, 2);
  EXPECT_EQ(pd->Get<std::string>("op").value, "0600");
  EXPECT_EQ(pd->Get<int>("cr").value, 410);
  EXPECT_EQ(pd->Get<std::string>("cg").value, "0100000");
  EXPECT_EQ(pd->Get<std::vector<std::string>>("in").value, items.inventoryItemIds());
  EXPECT_EQ(pd->Get<std::vector<std::string>>("st").value,
            (std::vector<std::string>{"0670100", "0720100"}));
  // The Service Key has its second use left; the gas can went into the generator.
  EXPECT_EQ(pd->Get<std::vector<std::string>>("ks").value, std::vector<std::string>{"0800100"});
  // Pistol rounds left over, and the storeroom's box of shells.
  const std::vector<int> rounds = pd->Get<std::vector<int>>("tb").value;
  ASSERT_EQ(rounds.size(), 4u);
  EXPECT_GT(rounds[0], 15);
  EXPECT_EQ(rounds[2], 5);
  EXPECT_GT(pd->Get<float>("ttp").value, 200.0f);
  std::optional<engine::SaveFile> enemies =
      engine::SaveFile::Load(paths, "Auto/Area1EnemySave.txt");
  ASSERT_TRUE(enemies);
  EXPECT_EQ(enemies->Tags().size(), 8u);
  std::optional<engine::SaveFile> objects = engine::SaveFile::Load(paths, "Auto/Area1Save.txt");
  ASSERT_TRUE(objects);
  auto state = [&](const char* id) {
    return objects->Get<std::string>(std::string(id) + "state").value;
  };
  auto head = [](const std::string& s) { return s.substr(0, s.find('^') + 1); };
  EXPECT_EQ(state("A1BackRoomDoor"), "01@1^");
  // Unbolted by the pawnbroker and opened.
  EXPECT_EQ(state("A1ShopFrontDoor"), "01Shop Bolt@1^");
  EXPECT_EQ(state("A1Vendor"), "01");
  EXPECT_EQ(head(state("A1PoliceTape")), "01@0^");
  // The objective the generator left current unlocks the motel's card-lock doors.
  EXPECT_EQ(state("A1MotelRoom1Door"), "00Motel Master Key@0^");
  // The radio set is on and its mast running.
  EXPECT_EQ(state("A1ShopRadioSet"), "01@1A1RadioMast^");
  EXPECT_EQ(state("A1RadioMast"), "1");
  // Every container on the way was emptied.
  for (const char* box : {"A1ShopCabinet", "A1Mailbox", "A1MotelDeskDrawer", "A1GasStorageCrate",
                          "A1GasGarageShelf"}) {
    const std::string s = state(box);
    EXPECT_EQ(s.substr(s.find('@')), "@1^") << box;
  }
  EXPECT_EQ(state("A1PayPhone"), "015550142@1A1PayPhoneLine+^");
  EXPECT_EQ(state("A1GasStorageDoor"), "01Service Key@1^");
  EXPECT_EQ(state("A1GasBottle"), "1");
  EXPECT_EQ(state("A1Generator"), "01Gas Can@1A1GeneratorMotor^");
  EXPECT_EQ(state("A1GeneratorMotor"), "1");
  EXPECT_FALSE(engine::SaveFile::Exists(paths, "PlayerData.txt"));

  // The hub of the next start offers the slot it wrote.
  std::optional<Manager::SaveInfo> info = Manager::GetSaveInfo(Manager::SaveType::Auto);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->spawnPointName, "Pawn Shop");
  EXPECT_EQ(info->chapterName, "Chapter 2 - Main Street");
}

TEST_F(DemoRunTest, GoingToTheSewersAndBackSavesAndRestoresEachArea) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step();
  Manager::OnNewGame(false);
  RunFor(15.0f);
  ASSERT_EQ(Manager::state(), GameState::Play);
  ASSERT_EQ(Manager::areaName(), "Area1");
  engine::Ref<engine::GameObject> townGround(world().Find("StaticObjects/Ground"));
  ASSERT_TRUE(townGround);

  Manager::GoToArea("Sewers", 0);
  EXPECT_TRUE(engine::SaveFile::Exists(world().paths(), "Auto/Area1EnemySave.txt"));
  EXPECT_EQ(PlayerManager::playerData()->currentArea, "Sewers");
  RunFor(5.0f);
  EXPECT_EQ(Manager::areaName(), "Sewers");
  EXPECT_FALSE(townGround);
  EXPECT_TRUE(Logged("LOADING FILE: SewersInteractiveObjects.bytes"));
  EXPECT_TRUE(Logged("$N  SPAWN PT: Manhole Shaft"));
  ASSERT_NE(PlayerManager::playerTransform(), nullptr);
  EXPECT_NEAR(PlayerManager::playerTransform()->position().x, 18.0f, 1e-3f);
  EXPECT_EQ(Manager::state(), GameState::Play);

  Manager::GoToArea("Area1", 3);
  RunFor(5.0f);
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_TRUE(Logged("LOADING FILE: Auto/Area1Save.txt"));
  EXPECT_TRUE(Logged("Enemy area auto-save exists: True"));
  EXPECT_TRUE(Logged("$N  SPAWN PT: Main Street"));
  EXPECT_TRUE(engine::SaveFile::Exists(world().paths(), "Auto/SewersEnemySave.txt"));
  EXPECT_NEAR(PlayerManager::playerTransform()->position().x, -6.0f, 1e-3f);
  EXPECT_EQ(log().Count("$N  SPAWN PT: "), 3);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_TRUE(Manager::isOutside());
}

}  // namespace
}  // namespace vorlane
