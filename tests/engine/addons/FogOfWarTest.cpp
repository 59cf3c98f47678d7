#include <gtest/gtest.h>

#include <map>

#include "engine/addons/FogBlocker.h"
#include "engine/addons/FogOfWar.h"
#include "engine/addons/FogOfWarArea.h"
#include "engine/addons/FogRenderer.h"
#include "engine/addons/FogRevealer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

using engine::FogOfWar;
using engine::LineOfSight;
using engine::Vec3;

// A 20 m square from (-10, -10) in 1 m cells, worked out every frame.
class FogOfWarTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    fog().Configure({-10, 0, -10}, 20.0f, 20);
    fog().updatePeriod = 0.0f;
    fog().Enable();
  }
  FogOfWar& fog() { return world().System<FogOfWar>(); }
};

TEST_F(FogOfWarTest, ARevealerRevealsCellsWithinItsRadiusAndTheyStayExplored) {
  auto* r = MakeWith<engine::FogRevealer>("Lamp", {0.5f, 0, 0.5f});
  r->range = {1.0f, 3.0f};
  Step();
  EXPECT_TRUE(fog().IsVisible({0.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsVisible({2.5f, 0, 0.5f}));
  EXPECT_FALSE(fog().IsVisible({4.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsVisible({2.5f, 0, 2.5f}));   // 2.8 m
  EXPECT_FALSE(fog().IsVisible({2.5f, 0, 3.5f}));  // 3.6 m: outside the circle
  // Moving away leaves explored ground behind.
  r->transform().SetPosition({-6.5f, 0, 0.5f});
  Step();
  EXPECT_FALSE(fog().IsVisible({0.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsExplored({0.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsVisible({-6.5f, 0, 0.5f}));
  // Outside the grid nothing is visible.
  EXPECT_FALSE(fog().IsVisible({50, 0, 50}));
}

TEST_F(FogOfWarTest, WallsBlockLineOfSightBeyondTheInnerRadius) {
  auto rec = fog().CreateRevealer("Lamp");
  rec->position = {0.5f, 0, 0.5f};
  rec->inner = 1.0f;
  rec->outer = 5.0f;
  rec->lineOfSight = LineOfSight::EveryUpdate;
  for (float z = -3.5f; z <= 3.5f; z += 1.0f) fog().SetBlocked({2.5f, 0, z}, true);
  Step();
  EXPECT_TRUE(fog().IsVisible({1.5f, 0, 0.5f}));
  EXPECT_FALSE(fog().IsVisible({3.5f, 0, 0.5f}));  // behind the wall
  EXPECT_TRUE(fog().IsVisible({-3.5f, 0, 0.5f}));

  // Without line of sight the wall doesn't matter.
  rec->lineOfSight = LineOfSight::None;
  rec->DropBuffer();
  Step();
  EXPECT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));
}

TEST_F(FogOfWarTest, OnceRecordsKeepTheirCellsUntilTheBufferIsDropped) {
  auto rec = fog().CreateRevealer("Sign");
  rec->position = {0.5f, 0, 0.5f};
  rec->inner = 0.0f;
  rec->outer = 3.0f;
  rec->lineOfSight = LineOfSight::Once;
  Step();
  fog().SetBlocked({1.5f, 0, 0.5f}, true);
  Step();
  EXPECT_TRUE(fog().IsVisible({3.0f, 0, 0.5f}));  // still the first answer
  fog().RefreshArea({1.5f, 0, 0.5f}, 3.0f);
  Step();
  EXPECT_FALSE(fog().IsVisible({3.0f, 0, 0.5f}));
}

TEST_F(FogOfWarTest, RecordsLearnWhetherThePlayerSeesTheirSpot) {
  auto lamp = fog().CreateRevealer("Lamp");
  lamp->position = {5.5f, 0, 0.5f};
  lamp->inner = 0.5f;
  lamp->outer = 1.0f;
  auto sight = fog().AddLineOfSightRevealer();
  sight->position = {0.5f, 0, 0.5f};
  sight->outer = 3.0f;
  Step();
  EXPECT_FALSE(lamp->visibleToPlayer);
  sight->position = {3.5f, 0, 0.5f};
  Step();
  EXPECT_TRUE(lamp->visibleToPlayer);
  // The sight itself lights no ground.
  EXPECT_FALSE(fog().IsVisible({3.5f, 0, 0.5f}));
  EXPECT_FALSE(fog().IsExplored({3.5f, 0, 0.5f}));
  // Inactive records reveal nothing.
  sight->isActive = false;
  Step();
  EXPECT_FALSE(lamp->visibleToPlayer);
}

TEST_F(FogOfWarTest, DisabledFogStandsStillAndTearDownForgets) {
  auto rec = fog().CreateRevealer("Lamp");
  rec->position = {0.5f, 0, 0.5f};
  Step();
  int updates = fog().updateCount();
  fog().Disable();
  Step(3);
  EXPECT_EQ(fog().updateCount(), updates);
  EXPECT_TRUE(fog().IsVisible({0.5f, 0, 0.5f}));
  fog().TearDown();
  EXPECT_FALSE(fog().enabled());
  EXPECT_FALSE(fog().IsExplored({0.5f, 0, 0.5f}));
  fog().DeleteRevealer(rec);
  EXPECT_TRUE(fog().revealers().empty());
}

TEST_F(FogOfWarTest, UpdatesFollowThePeriodOnRealTime) {
  fog().updatePeriod = 0.25f;
  int start = fog().updateCount();
  world().time().SetTimeScale(0.0f);
  Step(15, 0.05f);  // 0.75 s of real time
  EXPECT_EQ(fog().updateCount() - start, 3);
}

TEST_F(FogOfWarTest, FogRenderersHideWhatStandsInFog) {
  auto* zombie = MakeWith<engine::Renderer>("Zombie", {8.5f, 0, 8.5f});
  zombie->gameObject().AddComponent<engine::FogRenderer>();
  auto* r = MakeWith<engine::FogRevealer>("Player", {0.5f, 0, 0.5f});
  Step();
  EXPECT_FALSE(zombie->enabled());
  r->transform().SetPosition({7.5f, 0, 7.5f});
  Step(2);
  EXPECT_TRUE(zombie->enabled());
  // Switched off, the fog renderer leaves the renderer as it is.
  zombie->GetComponent<engine::FogRenderer>()->SetEnabled(false);
  r->transform().SetPosition({-8.5f, 0, -8.5f});
  Step(2);
  EXPECT_TRUE(zombie->enabled());
  // The revealer's record goes with it.
  world().DestroyImmediate(&r->gameObject());
  EXPECT_TRUE(fog().revealers().empty());
}

TEST_F(FogOfWarTest, AnAreaComponentConfiguresTheGrid) {
  fog().Disable();
  auto* area = Make("Fog")->AddComponent<engine::FogOfWarArea>();
  (void)area;
  EXPECT_TRUE(fog().enabled());
  EXPECT_EQ(fog().cellsPerSide(), 100);
  EXPECT_FLOAT_EQ(fog().cellSize(), 1.0f);
}

// A wall 1 m thick and 8 m long at x 2…3, built from a collider.
TEST_F(FogOfWarTest, ACollidersBlockerStopsSightWhileOnAndOpensWhenSwitchedOff) {
  auto rec = fog().CreateRevealer("Lamp");
  rec->position = {0.5f, 0, 0.5f};
  rec->inner = 0.0f;
  rec->outer = 5.0f;
  rec->lineOfSight = LineOfSight::Once;
  Step();
  ASSERT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));

  engine::GameObject* wall = Make("Wall", {2.5f, 1, 0.5f});
  auto* box = wall->AddComponent<engine::BoxCollider>();
  box->size = {0.9f, 2.0f, 8.0f};
  // A trigger volume is no wall.
  auto* volume = wall->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {9.0f, 2.0f, 9.0f};
  auto* blocker = wall->AddComponent<engine::FogBlocker>();
  ASSERT_EQ(blocker->blocked().size(), 1u);
  Step();
  // The once-only record worked its cells out again because the wall came up near it.
  EXPECT_TRUE(fog().IsBlocked({2.5f, 0, 3.5f}));
  EXPECT_FALSE(fog().IsBlocked({3.5f, 0, 0.5f}));
  EXPECT_FALSE(fog().IsVisible({3.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsVisible({-3.5f, 0, 0.5f}));

  // A second wall over the same cells: switching one off leaves the other standing.
  engine::GameObject* other = Make("Other", {2.5f, 1, 0.5f});
  other->AddComponent<engine::BoxCollider>()->size = {0.9f, 2.0f, 2.0f};
  other->AddComponent<engine::FogBlocker>();
  other->SetActive(false);
  Step();
  EXPECT_TRUE(fog().IsBlocked({2.5f, 0, 0.5f}));
  wall->SetActive(false);
  Step();
  EXPECT_FALSE(fog().IsBlocked({2.5f, 0, 0.5f}));
  EXPECT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));
  // On again.
  wall->SetActive(true);
  Step();
  EXPECT_FALSE(fog().IsVisible({3.5f, 0, 0.5f}));
  blocker->SetEnabled(false);
  Step();
  EXPECT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));
}

TEST_F(FogOfWarTest, BlockersOnlyTakeTheNamedLayers) {
  engine::GameObject* room = Make("Room", {0.5f, 0, 0.5f});
  engine::GameObject* floor = Make("Floor", {0.5f, -0.5f, 0.5f});
  floor->transform().SetParent(&room->transform());
  floor->SetLayer(engine::LayerMask::NameToLayer("Ground"));
  floor->AddComponent<engine::BoxCollider>()->size = {10.0f, 1.0f, 10.0f};
  engine::GameObject* wall = Make("WallN", {0.5f, 1, 4.5f});
  wall->transform().SetParent(&room->transform());
  wall->SetLayer(engine::LayerMask::NameToLayer("Walls"));
  wall->AddComponent<engine::BoxCollider>()->size = {10.0f, 2.0f, 0.5f};
  auto* blocker = room->AddComponent<engine::FogBlocker>();
  blocker->SetEnabled(false);
  blocker->layers = {"Walls"};
  blocker->SetEnabled(true);
  EXPECT_EQ(blocker->blocked().size(), 1u);
  EXPECT_TRUE(fog().IsBlocked({0.5f, 0, 4.5f}));
  EXPECT_FALSE(fog().IsBlocked({0.5f, 0, 0.5f}));
}

TEST_F(FogOfWarTest, TheRadiusScaleStretchesEveryRecordOnTheGround) {
  fog().radiusScale = 2.0f;
  auto rec = fog().CreateRevealer("Player");
  rec->position = {0.5f, 0, 0.5f};
  rec->inner = 0.5f;
  rec->outer = 2.0f;
  Step();
  EXPECT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));   // 3 m: inside 2 × 2
  EXPECT_FALSE(fog().IsVisible({5.5f, 0, 0.5f}));  // 5 m: beyond 4
  // A blocker near the scaled reach drops the buffer too.
  rec->lineOfSight = LineOfSight::Once;
  rec->DropBuffer();
  Step();
  fog().AddBlocker({{2.5f, 0, 0.5f}, {0.4f, 1, 0.4f}});
  Step();
  EXPECT_FALSE(fog().IsVisible({3.5f, 0, 0.5f}));
  fog().RefreshAll();
  fog().RemoveBlocker({{2.5f, 0, 0.5f}, {0.4f, 1, 0.4f}});
  Step();
  EXPECT_TRUE(fog().IsVisible({3.5f, 0, 0.5f}));
}

// The fog keeps what it worked out while a record stands still or stays in its cell; every
// update must still match a fog working the same state out from nothing.
TEST_F(FogOfWarTest, KeptWorkMatchesAFreshFogAsTheRecordMovesAndWallsChange) {
  struct Case {
    Vec3 position;
    float outer;
    float scale;
    int wallAt;  // x of a wall cell column toggled before the update, or 99 for none
    bool lamp;   // a second record lights the ground too
  };
  const Case cases[] = {
      {{0.5f, 0, 0.5f}, 5.0f, 1.0f, 99, false},  {{0.5f, 0, 0.5f}, 5.0f, 1.0f, 99, false},
      {{0.5f, 0, 0.5f}, 5.0f, 1.0f, 99, true},   {{0.5f, 0, 0.5f}, 5.0f, 1.0f, 99, true},
      {{0.5f, 0, 0.5f}, 5.0f, 1.0f, 99, false},  {{0.9f, 0, 0.1f}, 5.0f, 1.0f, 99, false},
      {{0.9f, 0, 0.1f}, 5.0f, 1.0f, 2, false},   {{0.2f, 0, 0.8f}, 5.0f, 1.0f, 99, false},
      {{1.6f, 0, 0.8f}, 5.0f, 1.0f, 99, true},   {{1.6f, 0, 0.8f}, 5.0f, 1.0f, 2, true},
      {{1.6f, 0, 0.8f}, 6.0f, 1.0f, 99, false},  {{1.6f, 0, 0.8f}, 3.0f, 2.0f, -2, false},
      {{-1.4f, 0, 0.8f}, 3.0f, 2.0f, 99, false}, {{-1.1f, 0, 0.3f}, 3.0f, 2.0f, -2, false},
      {{30.0f, 0, 0.0f}, 3.0f, 2.0f, 99, false},
  };
  auto rec = fog().CreateRevealer("Player");
  rec->inner = 1.0f;
  rec->lineOfSight = LineOfSight::EveryUpdate;
  auto lamp = fog().CreateRevealer("Lamp");
  lamp->position = {-5.5f, 0, -5.5f};
  lamp->outer = 2.0f;
  std::map<int, bool> on;  // the wall columns toggled so far
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    if (c.wallAt != 99) {
      on[c.wallAt] = !on[c.wallAt];
      for (float z = -2.5f; z <= 2.5f; z += 1.0f)
        fog().SetBlocked({c.wallAt + 0.5f, 0, z}, on[c.wallAt]);
    }
    fog().radiusScale = c.scale;
    rec->position = c.position;
    rec->outer = c.outer;
    lamp->isActive = c.lamp;
    fog().UpdateNow();

    FogOfWar fresh(world());
    fresh.Configure({-10, 0, -10}, 20.0f, 20);
    fresh.radiusScale = c.scale;
    for (const auto& [x, blocked] : on)
      for (float z = -2.5f; z <= 2.5f; z += 1.0f) fresh.SetBlocked({x + 0.5f, 0, z}, blocked);
    auto same = fresh.CreateRevealer("Player");
    same->position = c.position;
    same->inner = 1.0f;
    same->outer = c.outer;
    same->lineOfSight = LineOfSight::EveryUpdate;
    auto otherLamp = fresh.CreateRevealer("Lamp");
    otherLamp->position = lamp->position;
    otherLamp->outer = lamp->outer;
    otherLamp->isActive = c.lamp;
    fresh.UpdateNow();
    EXPECT_EQ(rec->cells, same->cells);
    for (int z = 0; z < 20; ++z)
      for (int x = 0; x < 20; ++x) {
        const Vec3 p{-9.5f + x, 0, -9.5f + z};
        ASSERT_EQ(fog().IsVisible(p), fresh.IsVisible(p)) << p.x << "," << p.z;
      }
  }
}

// A record that moves within its cell often ends on the same cells: the grid then stands as
// it is, but a record whose role changed on the same cells lights them the new way.
TEST_F(FogOfWarTest, ARecordOnTheSameCellsKeepsTheGridUnlessItsRoleChanged) {
  auto rec = fog().CreateRevealer("Player");
  rec->position = {0.5f, 0, 0.5f};
  rec->inner = 0.0f;
  rec->outer = 2.3f;
  rec->lineOfSight = LineOfSight::EveryUpdate;
  fog().UpdateNow();
  const std::vector<int> cells = rec->cells;
  const Vec3 near{1.5f, 0, 0.5f};
  EXPECT_TRUE(fog().IsVisible(near));
  rec->position = {0.52f, 0, 0.49f};  // same cells
  fog().UpdateNow();
  ASSERT_EQ(rec->cells, cells);
  EXPECT_TRUE(fog().IsVisible(near));
  EXPECT_FALSE(fog().IsVisibleToPlayer(near));
  rec->playerSight = true;
  rec->position = {0.5f, 0, 0.5f};
  fog().UpdateNow();
  ASSERT_EQ(rec->cells, cells);
  EXPECT_FALSE(fog().IsVisible(near));
  EXPECT_TRUE(fog().IsVisibleToPlayer(near));
  EXPECT_TRUE(fog().IsExplored(near));
}

// Cells lit by several records stay lit while any of them is on; a deleted record's cells go
// dark at the next update, not before.
TEST_F(FogOfWarTest, ACellStaysLitWhileAnyOfItsRecordsLightsIt) {
  auto left = fog().CreateRevealer("Left");
  left->position = {-0.5f, 0, 0.5f};
  left->outer = 1.5f;
  auto right = fog().CreateRevealer("Right");
  right->position = {1.5f, 0, 0.5f};
  right->outer = 1.5f;
  const Vec3 shared{0.5f, 0, 0.5f}, leftOnly{-1.5f, 0, 0.5f}, rightOnly{2.5f, 0, 0.5f};
  fog().UpdateNow();
  EXPECT_TRUE(fog().IsVisible(shared) && fog().IsVisible(leftOnly) && fog().IsVisible(rightOnly));
  left->isActive = false;
  fog().UpdateNow();
  EXPECT_TRUE(fog().IsVisible(shared));
  EXPECT_FALSE(fog().IsVisible(leftOnly));
  left->isActive = true;
  fog().DeleteRevealer(right);
  EXPECT_TRUE(fog().IsVisible(rightOnly));  // until the next update
  fog().UpdateNow();
  EXPECT_TRUE(fog().IsVisible(shared) && fog().IsVisible(leftOnly));
  EXPECT_FALSE(fog().IsVisible(rightOnly));
  EXPECT_TRUE(fog().IsExplored(rightOnly));
  fog().DeleteRevealer(left);
  fog().UpdateNow();
  EXPECT_FALSE(fog().IsVisible(shared));
  // A grid laid out again starts dark, and its records light it afresh.
  auto lamp = fog().CreateRevealer("Lamp");
  lamp->position = shared;
  fog().UpdateNow();
  fog().Configure({-10, 0, -10}, 20.0f, 20);
  EXPECT_FALSE(fog().IsVisible(shared));
  fog().UpdateNow();
  EXPECT_TRUE(fog().IsVisible(shared));
  lamp->isActive = false;
  fog().UpdateNow();
  EXPECT_FALSE(fog().IsVisible(shared));
}
