#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/TestWorld.h"
#include "game/core/RCLPG.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using LightProbeGridTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// The town's probe grid recomputes every frame and finds the street under its second layer.
TEST_F(LightProbeGridTest, TheTownGridSitsItsProbesAboveTheGround) {
  StartOnMainStreet();
  auto grids = world().FindObjectsOfType<RCLPG>();
  ASSERT_EQ(grids.size(), 1u);
  RCLPG* grid = grids.front();
  Step();
  EXPECT_EQ(grid->transform().position(), engine::Vec3(0));
  const auto& p = grid->positions;
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](engine::Vec3 v) { return v.y > -1.0f && v.y < 3.0f; }));
}

}  // namespace
}  // namespace vorlane
