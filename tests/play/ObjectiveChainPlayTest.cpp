#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/core/CheckPoint.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/Settings.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/ButtonAnimation.h"
#include "game/world/Fan.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/ObjectiveButton.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {
namespace {

class ObjectiveChainPlayTest : public engine::testing::TestWorld {
 protected:
  // A world object of the loaded area with that id, named as the area's reference to it.
  void Target(const std::string& objectiveId, const std::string& id) {
    auto* obj = MakeWith<InteractiveBase>(id);
    obj->id = id;
    ObjectiveReference* ref = ObjectiveReference::instance();
    ASSERT_NE(ref, nullptr);
    ref->objectives.push_back({0, objectiveId, obj});
  }
  void Report(PlayerAction action, const std::string& target) {
    PlayerManager::DispatchPlayerActionForObjective(action, target);
  }
  std::string SavedProgress() {
    std::optional<engine::SaveFile> f =
        engine::SaveFile::Load(world().paths(), Settings::playerDataAutoSaveFile);
    return f ? f->Get<std::string>("op").value : std::string("(no auto slot)");
  }
  bool AreaActive(const std::string& areaId) {
    for (EnemyArea* a : world().FindObjectsOfType<EnemyArea>(true))
      if (a->areaId == areaId) return a->gameObject().activeInHierarchy();
    return false;
  }
};

// After the demo's walk into Area1, the chain runs from the pawnbroker to Main Street's power
// and the pawnbroker's errand, through the actions the sample's objects report.
TEST_F(ObjectiveChainPlayTest, TheSampleChainRunsFromThePawnbrokerToTheHandIn) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "pawnbroker"));
  ASSERT_TRUE(RunScript(*source)) << source->failure();
  ObjectiveManager& om = *PlayerManager::objectives();
  ItemManager& items = *ItemManager::instance();
  ASSERT_EQ(om.objectives().size(), 20u);
  ASSERT_EQ(om.objIndex, 0);
  // The walk out of the shop lit its lamp.
  ASSERT_NE(CheckPoint::activeCheckPoint(), nullptr);
  EXPECT_EQ(CheckPoint::activeCheckPoint()->gameObject().name(), "A1CpPawnShop");
  EXPECT_EQ(PlayerManager::playerData()->spawnPointIndex, 1);

  // The area's references named the generator's targets when it loaded.
  EXPECT_EQ(om.objectives()[4].targetObjectId, "A1Generator");
  EXPECT_EQ(om.objectives()[5].targetObjectId, "A1GeneratorMotor");
  EXPECT_EQ(om.objectives()[19].targetObjectId, "A1RadioMast");
  EXPECT_EQ(om.optionalObjectives()[0].targetObjectId, "A1SlotArm");
  EXPECT_EQ(om.objectives()[1].targetObjectId, "A1PoliceTape");
  auto* tv = MakeWith<InteractiveBase>("A1MotelTV");
  tv->id = "A1MotelTV";
  ObjectiveReference::instance()->optionalOjectives.push_back({0, "FetchSupplies", tv});
  om.InitObjectiveTargets();

  Report(PlayerAction::Speak, "A1Vendor");
  EXPECT_EQ(om.objIndex, 1);
  EXPECT_TRUE(Logged("Objective complete ...setting new objective.  Completion text: He lowered the shotgun."));
  EXPECT_EQ(SavedProgress(), "0100");
  EXPECT_TRUE(Manager::ui()->objectiveButton()->gameObject().activeSelf());

  Report(PlayerAction::Inspect, "A1Mailbox");
  EXPECT_EQ(om.objIndex, 1);
  Report(PlayerAction::Inspect, "A1PoliceTape");
  EXPECT_EQ(om.objIndex, 2);
  // The gas can (a quest item), then the full can from the pump (a key).
  items.AddQuestItem(GameItem::Create(60));
  EXPECT_EQ(om.objIndex, 3);
  ASSERT_TRUE(items.AddRewardItem(61));
  EXPECT_EQ(om.objIndex, 4);
  Report(PlayerAction::Unlock, "A1Generator");
  EXPECT_EQ(om.objIndex, 5);
  ASSERT_TRUE(AreaActive("A1EaGas"));
  ASSERT_EQ(world().activeScene()->lightmaps().size(), 2u);
  Report(PlayerAction::Activate, "A1GeneratorMotor");
  EXPECT_EQ(om.objIndex, 6);
  EXPECT_TRUE(Logged("CHANGE GAME PHASE: 2"));
  EXPECT_EQ(PlayerManager::playerData()->gamePhase, 2);
  EXPECT_EQ(SavedProgress(), "0600");
  // Phase 2's enemy areas are on, phase 1's off.
  EXPECT_TRUE(AreaActive("A1EaMotel"));
  EXPECT_TRUE(AreaActive("A1EaHardware"));
  EXPECT_FALSE(AreaActive("A1EaGas"));

  RunFor(20.0f);
  // The generator powers Main Street: its lamps are lit, its hum plays, the neon sign runs
  // and the town's two lit lightmaps replace the dark ones.
  const auto lit = world().System<engine::Materials>().Get("MatLampsLit");
  for (const char* head : {"A1StreetLampHead1", "A1StreetLampHead4", "A1HardwareLights"})
    EXPECT_EQ(world().Find(head)->GetComponent<engine::Renderer>()->sharedMaterial(), lit) << head;
  EXPECT_TRUE(world().Find("A1StreetHum")->GetComponent<SpecializedAudioSource>()->on());
  EXPECT_TRUE(world().Find("A1NeonSign")->GetComponent<ButtonAnimation>()->on);
  EXPECT_EQ(world().Find("A1ShopFan")->GetComponent<Fan>()->state(), "1");
  EXPECT_EQ(world().activeScene()->lightmaps(),
            (std::vector<std::string>{"A1LightmapLit0", "A1LightmapLit1"}));
  EXPECT_FALSE(Logged("Incorrect number of lightmaps!"));
  EXPECT_TRUE(Logged("END PHASE LEAD IN"));
  EXPECT_FALSE(Manager::ui()->playingIntro);
  EXPECT_TRUE(Logged("Force new message. - Power's back on Main Street."));
  EXPECT_TRUE(Logged("Queue message - Tell <the pawnbroker> the power is on."));

  Report(PlayerAction::Speak, "A1Vendor");
  ASSERT_EQ(om.objIndex, 7);
  items.AddQuestItem(GameItem::Create(62));
  items.AddQuestItem(GameItem::Create(63));
  EXPECT_TRUE(om.awaitingFetchTurnIn);
  // The motel's TV runs beside the errand and speaks first until it is done.
  EXPECT_EQ(om.GetShortDescription(), "Check the <TV> in room 2.");
  Report(PlayerAction::Activate, "A1MotelTV");
  EXPECT_TRUE(Logged("Optional Objective complete ...  Completion text: Static, then a test pattern."));
  EXPECT_EQ(om.GetShortDescription(), "Come back to the <Pawn Shop>.");
  om.AdvanceObjectiveFromFetchTurnIn();
  EXPECT_EQ(om.objIndex, 8);
  EXPECT_TRUE(Logged("Add Reward Item: Headlamp"));
}

// Fast travel from the demo's spot on Main Street: to the pawn shop, then to the lamp of
// the record's spawn point; each warp clears the area's enemies (its areas spawn them anew as
// the player stands in them).
TEST_F(ObjectiveChainPlayTest, WarpsPlaceThePlayerAtThePawnShopAndAtTheCurrentCheckpoint) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "pawnbroker"));
  ASSERT_TRUE(RunScript(*source)) << source->failure();
  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  auto flat = [](engine::Vec3 v) { return engine::Vec3(v.x, 0.0f, v.z); };

  Manager::WarpToPawnShop();
  RunFor(0.5f);
  EXPECT_LT(glm::length(flat(player->position()) - engine::Vec3(-8.0f, 0.0f, 8.0f)), 0.5f);

  PlayerManager::UpdateSpawnPoint(3);  // the Main Street lamp
  Manager::WarpToCheckpoint();
  RunFor(0.5f);
  EXPECT_LT(glm::length(flat(player->position()) - engine::Vec3(-6.0f, 0.0f, -3.0f)), 0.5f);
  // Main Street's area has woken its enemies around the player; the next warp clears them.
  ASSERT_FALSE(Manager::enemyList()->activeEnemies().empty());
  Manager::WarpToPawnShop();
  EXPECT_TRUE(Manager::enemyList()->activeEnemies().empty());
}

}  // namespace
}  // namespace vorlane
