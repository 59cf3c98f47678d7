#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/core/RCLPG.h"

namespace vorlane {
namespace {

using engine::Vec3;

class RCLPGTest : public engine::testing::TestWorld {};

TEST_F(RCLPGTest, ProbesSitAboveTaggedGroundInTheSecondLayerOrAtTheEndOfAMiss) {
  struct Case {
    const char* ground;  // tag of a floor slab, or null for none
    float floorTop;
    std::vector<Vec3> expected;
  };
  const Case cases[] = {
      // Cells of 2 from the low corner: x and z of -2 and 0 lie within 2 of the centre.
      {nullptr, 0.0f,  // rays of 8 from y = 4 and y = 2
       {Vec3(-2, -4, -2), Vec3(-2, -4, 0), Vec3(0, -4, -2), Vec3(0, -4, 0), Vec3(-2, -6, -2),
        Vec3(-2, -6, 0), Vec3(0, -6, -2), Vec3(0, -6, 0)}},
      {"Ground", 0.0f, {Vec3(-2, 0.5f, -2), Vec3(-2, 0.5f, 0), Vec3(0, 0.5f, -2), Vec3(0, 0.5f, 0)}},
      {"Untagged", 0.0f, {}},
      // Between the two layers: the first layer's hits count for nothing, the second misses.
      {"Ground", 3.5f, {Vec3(-2, -6, -2), Vec3(-2, -6, 0), Vec3(0, -6, -2), Vec3(0, -6, 0)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ground ? k.ground : "no ground");
    Reset(AssetsDir());
    if (k.ground) {
      engine::GameObject* floor = Make("Floor", Vec3(0, k.floorTop - 0.5f, 0));
      floor->SetTag(k.ground);
      floor->AddComponent<engine::BoxCollider>()->size = Vec3(40, 1, 40);
    }
    auto* grid = MakeWith<RCLPG>("Probes", Vec3(3, 3, 3));
    grid->ProbeVolume.extents = Vec3(4);
    grid->Subdivisions = Vec3(2);
    grid->TagGroundAccountingObject = {"Ground"};
    grid->Auto = true;
    Step();
    EXPECT_EQ(grid->transform().position(), Vec3(0));
    ASSERT_EQ(grid->positions.size(), k.expected.size());
    for (size_t i = 0; i < k.expected.size(); ++i) {
      EXPECT_NEAR(grid->positions[i].x, k.expected[i].x, 1e-3f);
      EXPECT_NEAR(grid->positions[i].y, k.expected[i].y, 1e-3f);
      EXPECT_NEAR(grid->positions[i].z, k.expected[i].z, 1e-3f);
    }
  }
}

TEST_F(RCLPGTest, AnEmptyBoxBecomesFiftyOnEachAxisAndZeroCellsCountAsOne) {
  auto* grid = MakeWith<RCLPG>("Probes");
  grid->Subdivisions = Vec3(0, -3, 0);
  grid->Generate();
  EXPECT_EQ(grid->ProbeVolume.extents, Vec3(50));
  // One cell per axis: only the rays through the centre count, ending 100 below their tops.
  EXPECT_EQ(grid->positions, (std::vector<Vec3>{Vec3(0, -50, 0), Vec3(0, -100, 0)}));
  EXPECT_EQ(grid->currentStep, 1);
}

// A grid keeps each ray's answer while nothing near it changes: frame after frame it must give
// what a grid working everything out anew gives, as a body falls through it and colliders
// move, change their tag or leave.
TEST_F(RCLPGTest, KeptAnswersMatchAFreshGridAsThingsChange) {
  engine::GameObject* floor = Make("Floor", Vec3(0, -0.5f, 0));
  floor->SetTag("Ground");
  floor->AddComponent<engine::BoxCollider>()->size = Vec3(40, 1, 40);
  engine::GameObject* crate = Make("Crate", Vec3(10, 0.5f, 10));
  crate->SetTag("Ground");
  auto* crateBox = crate->AddComponent<engine::BoxCollider>();
  engine::GameObject* ball = Make("Ball", Vec3(-2, 5, -2));
  ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  ball->AddComponent<engine::Rigidbody>();
  auto* grid = MakeWith<RCLPG>("Probes");
  grid->ProbeVolume.extents = Vec3(4);
  grid->Subdivisions = Vec3(2);
  grid->TagGroundAccountingObject = {"Ground"};
  grid->Auto = true;
  for (int frame = 0; frame < 64; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 34) {
      // The ball came to rest on the floor over one of the probes; it goes, so that nothing
      // moves in the grid from here on but what the test moves.
      EXPECT_LT(ball->transform().position().y, 1.0f);
      world().DestroyImmediate(ball);
    }
    if (frame == 37) crate->transform().SetPosition({0, 0.5f, 0});  // onto a probe column
    if (frame == 40) crate->SetTag("Untagged");
    if (frame == 42) crate->SetTag("Ground");
    if (frame == 43) crateBox->SetEnabled(false);
    if (frame == 46) floor->transform().SetPosition({0, -1.5f, 0});
    // The grid's own settings, with nothing in the world changing.
    if (frame == 52) grid->TagGroundAccountingObject = {"Untagged"};
    if (frame == 54) grid->TagGroundAccountingObject = {"Ground"};
    if (frame == 56) grid->ProbeVolume.center.x = 1.0f;
    if (frame == 58) grid->steps = Vec3(1.0f);
    if (frame == 60) grid->Subdivisions = Vec3(3.0f);
    Step();
    auto* fresh = MakeWith<RCLPG>("Fresh");
    fresh->ProbeVolume = grid->ProbeVolume;
    fresh->Subdivisions = grid->Subdivisions;
    fresh->steps = grid->steps;
    fresh->TagGroundAccountingObject = grid->TagGroundAccountingObject;
    fresh->Generate();
    EXPECT_EQ(grid->positions, fresh->positions);
    EXPECT_EQ(grid->rayHit, fresh->rayHit);
    EXPECT_EQ(grid->currentPosition, fresh->currentPosition);
    EXPECT_EQ(grid->currentStep, fresh->currentStep);
    world().Destroy(&fresh->gameObject());
  }
}

}  // namespace
}  // namespace vorlane
