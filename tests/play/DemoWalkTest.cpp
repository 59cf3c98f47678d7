#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/fx/TransparentCeiling.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "engine/physics/Collider.h"
#include "game/world/Door.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using DemoWalkTest = testing::MainStreetScenario<engine::testing::TestWorld>;

Door* FindDoor(engine::World& w, const char* name) {
  engine::GameObject* go = w.Find(std::string("InteractiveObjects/") + name);
  return go ? go->GetComponent<Door>() : nullptr;
}

// The demo's walk: after the intro the player opens the back room's door, crosses the shop to
// its front door and finds it bolted, then switches on the radio set, whose mast on the roof
// blinks and reports; the camera follows it out from under the back room's roof.
TEST_F(DemoWalkTest, TheDemoOpensTheBackRoomDoorFindsTheFrontDoorBoltedAndStartsTheRadio) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "pawnbroker"));

  bool indoorsInTheBackRoom = false;
  bool backRoomRoofFaded = false;
  for (int frame = 0; frame < kScriptFrames && !source->stopped(); ++frame) {
    Step();
    engine::Transform* player = PlayerManager::playerTransform();
    CameraManager* cam = Manager::cam();
    if (!player || !cam || !cam->initialized) continue;
    if (player->position().z > 13.0f && !cam->isOutside()) indoorsInTheBackRoom = true;
    if (engine::GameObject* roof = world().Find("StaticObjects/Roofs/BackRoomRoof")) {
      if (auto* c = roof->GetComponent<TransparentCeiling>();
          c && c->state() == TransparentCeiling::UpdateState::AllClear)
        backRoomRoofFaded = true;
    }
  }
  ASSERT_TRUE(source->stopped());
  EXPECT_TRUE(Logged("GET UP!!!!!!!!!"));

  Door* backRoom = FindDoor(world(), "A1BackRoomDoor");
  Door* front = FindDoor(world(), "A1ShopFrontDoor");
  ASSERT_NE(backRoom, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(backRoom->isOpen());
  EXPECT_FALSE(backRoom->doorCollider->enabled());
  EXPECT_TRUE(front->locked);
  EXPECT_FALSE(front->isOpen());
  EXPECT_TRUE(front->doorCollider->enabled());
  EXPECT_TRUE(Logged("$N DISPATCHED PLAYER ACTION: OpenDoorIn id: A1BackRoomDoor"));
  EXPECT_TRUE(Logged("checking for key: Shop Bolt"));
  EXPECT_TRUE(Logged("Check Player Action: TryLock on target: A1ShopFrontDoor"));

  // The radio set fired its mast once, which reported.
  EXPECT_EQ(log().Count("InteractiveSwitch(A1ShopRadioSet) ActivationCall() ... ButtonReceiver: "
                        "A1RadioMast"),
            1);
  EXPECT_TRUE(Logged("Check Player Action: Activate on target: A1RadioMast"));
  EXPECT_TRUE(Logged("activation complete!"));

  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  const engine::Vec3 end = player->position();
  // At the first-aid box north of the radio set, by the shop's west wall.
  EXPECT_NEAR(end.x, -13.25f, 0.3f);
  EXPECT_NEAR(end.z, 10.7f, 0.3f);
  EXPECT_NEAR(end.y, 0.0f, 0.05f);
  EXPECT_LT(PlayerManager::PlayerSpeed(), 0.1f);
  EXPECT_TRUE(indoorsInTheBackRoom);
  EXPECT_TRUE(backRoomRoofFaded);
}

// From the Main Street spawn point the player walks onto the road and down it, and the camera
// follows it in the open.
TEST_F(DemoWalkTest, APlayerOnMainStreetWalksDownTheRoad) {
  StartOnMainStreet();
  EXPECT_TRUE(Logged("$N  SPAWN PT: Main Street"));
  WalkDownMainStreet();

  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  const engine::Vec3 end = player->position();
  // On the road (z -3..3), east of the shop front.
  EXPECT_GT(end.x, 3.0f);
  EXPECT_LT(end.x, 8.0f);
  EXPECT_GT(end.z, -1.5f);
  EXPECT_LT(end.z, 1.5f);
  EXPECT_NEAR(end.y, 0.0f, 0.05f);
  EXPECT_LT(PlayerManager::PlayerSpeed(), 0.1f);
  EXPECT_TRUE(Manager::cam()->isOutside());
  EXPECT_TRUE(Manager::isOutside());
  EXPECT_LT(glm::distance(Manager::cam()->camRoot()->position(), end), 0.5f);
}

}  // namespace
}  // namespace vorlane
