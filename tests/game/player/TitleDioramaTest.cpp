#include <gtest/gtest.h>

#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/FlyCam.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class TitleDioramaTest : public testing::ManagerFixture {
 protected:
  void TearDown() override { WaypointCam::waypoints().clear(); }
};

TEST_F(TitleDioramaTest, TheTitleSceneFliesItsCameraAndDriftsItsFog) {
  LoadMain();
  engine::GameObject* cam = world().Find("TitleCamera");
  engine::GameObject* fog = world().Find("TitleFogBank");
  engine::GameObject* lantern = world().Find("TitleLantern");
  engine::GameObject* hand = world().Find("Hand");
  ASSERT_TRUE(cam && fog && lantern && hand);
  EXPECT_EQ(WaypointCam::waypoints().size(), 4u);
  const engine::Vec3 cam0 = cam->transform().position();
  const engine::Vec3 fog0 = fog->transform().position();
  const engine::Vec3 offset = lantern->transform().position() - hand->transform().position();

  RunFor(2.0f);
  EXPECT_GT(engine::Distance(cam->transform().position(), cam0), 5.0f);
  const engine::Vec3 drift = fog->transform().position() - fog0;
  EXPECT_NEAR(drift.z, 0.1f, 0.01f);  // "Runspeed" 0.05 for two seconds, along world z only
  EXPECT_FLOAT_EQ(drift.x, 0.0f);
  EXPECT_LT(engine::Distance(lantern->transform().position() - hand->transform().position(), offset), 1e-4f);
}

}  // namespace
}  // namespace vorlane
