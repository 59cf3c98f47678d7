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

namespace vorlane {
namespace {

using DemoWalkTest = engine::testing::TestWorld;

// The demo's walk: after the intro the player runs from the back room through the shop and
// out onto Main Street, and the camera follows it out from under the roofs.
TEST_F(DemoWalkTest, TheDemoWalksThePlayerFromTheBackRoomDownMainStreet) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);

  bool indoorsInTheBackRoom = false;
  bool backRoomRoofFaded = false;
  for (int frame = 0; frame < 30 * 90 && !source->stopped(); ++frame) {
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

  EXPECT_TRUE(indoorsInTheBackRoom);
  EXPECT_TRUE(backRoomRoofFaded);
  EXPECT_TRUE(Manager::cam()->isOutside());
  EXPECT_TRUE(Manager::isOutside());
  EXPECT_LT(glm::distance(Manager::cam()->camRoot()->position(), end), 0.5f);
}

}  // namespace
}  // namespace vorlane
