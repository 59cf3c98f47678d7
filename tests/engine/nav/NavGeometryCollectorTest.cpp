/*
 * Checks which colliders of a world become walkable geometry and where they end up. Each test
 * places boxes or meshes, then either calls Collect directly or lets a NavGraph scan in its first
 * Step and asks it for paths and nearest points. Paths serve as evidence: a collider wrongly
 * counted would block or bend them, and one wrongly left out would open a way. Layers and
 * colliders have to be in place before that Step.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavGeometryCollector.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::BoxCollider;
using engine::NavGeometry;
using engine::NavGraph;
using engine::PathStatus;
using engine::Vec3;

class NavGeometryCollectorTest : public engine::testing::TestWorld {
 protected:
  // The centre is the object's position, and the collider itself keeps only the size. The collider
  // is returned so that a test can change its layer, trigger flag or activity before the scan.
  BoxCollider* MakeBox(std::string name, Vec3 center, Vec3 size) {
    auto* b = Make(std::move(name), center)->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  // A 20 x 10 floor with a wall across x = 0 but for a doorway at z = 0.
  void MakeRooms() {
    // Centred at -0.1 with a height of 0.2, so the surface to walk on lies at y = 0.
    MakeBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 10});
    // Covers z from -2.875 - 2.125 = -5 to -0.75. The north wall mirrors it, which leaves a
    // doorway 1.5 wide.
    MakeBox("WallSouth", {0, 1.5f, -2.875f}, {0.4f, 3, 4.25f});
    MakeBox("WallNorth", {0, 1.5f, 2.875f}, {0.4f, 3, 4.25f});
  }
  static float MaxAbsZ(const engine::Path& p) {
    float m = 0;
    for (const Vec3& v : p.vectorPath) m = std::max(m, std::abs(v.z));
    return m;
  }
};

TEST_F(NavGeometryCollectorTest, StaticBoxesOnWalkableLayersMakeTheLevel) {
  MakeRooms();
  auto* g = MakeWith<NavGraph>("Graph");
  Step(1);  // scans in Start
  ASSERT_TRUE(g->scanned());
  const auto p = g->FindPath({-6, 0, 3}, {6, 0, 3});
  EXPECT_EQ(p.status, PathStatus::Found);
  // The straight line at z = 3 runs into the north wall, so the path needs at least one corner
  // between its two ends.
  EXPECT_GE(p.vectorPath.size(), 3u);
}

TEST_F(NavGeometryCollectorTest, MovingTriggerAndOtherLayerCollidersAreLeftOut) {
  MakeBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 10});
  // Each would cut the floor in two if it counted.
  MakeBox("Water", {-4, 1, 0}, {0.4f, 2, 10})->gameObject().SetLayer(4);
  MakeBox("Trigger", {-2, 1, 0}, {0.4f, 2, 10})->isTrigger = true;
  auto* crate = MakeBox("Crate", {2, 1, 0}, {0.4f, 2, 10});
  // A Rigidbody marks the crate as something that moves, so its box must not be baked into the
  // level.
  crate->gameObject().AddComponent<engine::Rigidbody>();
  MakeBox("Off", {4, 1, 0}, {0.4f, 2, 10})->gameObject().SetActive(false);

  NavGeometry g;
  // The mask 1u has only bit 0 set, so it accepts layer 0 alone. Of the five boxes just the floor
  // remains.
  EXPECT_EQ(engine::NavGeometryCollector::Collect(world(), 1u, g), 1);
  auto* graph = MakeWith<NavGraph>("Graph");
  Step(1);
  const auto p = graph->FindPath({-8, 0, 0}, {8, 0, 0});
  EXPECT_EQ(p.status, PathStatus::Found);
  EXPECT_EQ(p.vectorPath.size(), 2u);  // straight across
}

TEST_F(NavGeometryCollectorTest, WalkableLayersChooseTheGeometry) {
  MakeRooms();
  auto* g = MakeWith<NavGraph>("Graph");
  // Set before Step, as the scan reads it then. The rooms are on neither of these layers, so the
  // scan has nothing to work with and fails.
  g->walkableLayers = {"Water", "Nowhere"};
  Step(1);
  EXPECT_FALSE(g->scanned());
  EXPECT_TRUE(Logged("no layer named 'Nowhere'"));
  EXPECT_TRUE(Logged("scan failed"));
}

TEST_F(NavGeometryCollectorTest, MeshFloorsCountWhicheverWayTheyAreWound) {
  for (bool flipped : {false, true}) {
    auto* go = Make(flipped ? "Flipped" : "Floor", {flipped ? 20.0f : 0.0f, 0, 0});
    auto* mesh = go->AddComponent<engine::MeshCollider>();
    std::vector<int> tris =
        flipped ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
    mesh->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, tris);
  }
  auto* g = MakeWith<NavGraph>("Graph");
  Step(1);
  ASSERT_TRUE(g->scanned());
  EXPECT_TRUE(g->GetNearest({0, 0, 0}).found);
  // The flipped floor spans x = 15 to 25 while the other ends at x = 5. An answer near 20 can only
  // come from the flipped one.
  EXPECT_NEAR(g->GetNearest({20, 0, 0}).position.x, 20.0f, 0.01f);
}

TEST_F(NavGeometryCollectorTest, RotatedAndScaledBoxesFollowTheirTransform) {
  auto* floor = MakeBox("Floor", {0, -0.1f, 0}, {1, 1, 1});
  floor->transform().SetLocalScale({10, 0.2f, 4});
  floor->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  NavGeometry geometry;
  engine::NavGeometryCollector::Collect(world(), 1u, geometry);
  const auto b = geometry.bounds();
  // The floor is 10 by 4 before the quarter turn about y, which swaps the sides: half of 4 along x
  // and half of 10 along z.
  EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 5.0f, 1e-4f);
  EXPECT_NEAR(b.max().y, 0.0f, 1e-4f);
}

}  // namespace
