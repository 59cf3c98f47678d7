#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavGraph.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/world/Door.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using DoorPersistenceTest = testing::MainStreetScenario<engine::testing::TestWorld>;

Door* FindDoor(engine::World& w, const char* name) {
  engine::GameObject* go = w.Find(std::string("InteractiveObjects/") + name);
  return go ? go->GetComponent<Door>() : nullptr;
}

// The back room's and the hardware store's doors opened, the town left for the sewers and
// entered again: the area load restores them open, the store's doorway open in the graph (the
// back room's is too narrow for the graph to pass), while the bolted door stays shut.
TEST_F(DoorPersistenceTest, AnOpenedDoorComesBackOpenAfterTheAreaIsLeftAndLoadedAgain) {
  StartAtSpawnPoint(0);
  engine::NavGraph* graph = engine::NavGraph::Active();
  Door* back = FindDoor(world(), "A1BackRoomDoor");
  Door* store = FindDoor(world(), "A1HardwareDoor");
  Door* front = FindDoor(world(), "A1ShopFrontDoor");
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(graph->TagsIn(store->bounds), std::vector<int>{Door::closedtag});
  EXPECT_EQ(graph->TagsIn(front->bounds), std::vector<int>{Door::closedtag});
  back->OnInteract();
  RunFor(2.0f);
  store->OnInteract();
  RunFor(2.0f);
  EXPECT_TRUE(back->isOpen());
  EXPECT_TRUE(store->isOpen());
  EXPECT_EQ(graph->TagsIn(store->bounds), std::vector<int>{Door::opentag});

  Manager::GoToArea("Sewers", 0);
  for (int i = 0; i < 40 && (Manager::loading() || Manager::areaName() != "Sewers"); ++i)
    RunFor(0.5f);
  ASSERT_EQ(Manager::areaName(), "Sewers");
  EXPECT_EQ(FindDoor(world(), "A1BackRoomDoor"), nullptr);
  Manager::GoToArea("Area1", 0);
  for (int i = 0; i < 40 && (Manager::loading() || Manager::areaName() != "Area1"); ++i)
    RunFor(0.5f);
  ASSERT_EQ(Manager::areaName(), "Area1");
  RunFor(1.0f);
  EXPECT_TRUE(Logged("LOADING FILE: Auto/Area1Save.txt"));

  back = FindDoor(world(), "A1BackRoomDoor");
  store = FindDoor(world(), "A1HardwareDoor");
  front = FindDoor(world(), "A1ShopFrontDoor");
  graph = engine::NavGraph::Active();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(graph, nullptr);
  for (Door* d : {back, store}) {
    EXPECT_TRUE(d->isOpen());
    EXPECT_FALSE(d->doorCollider->enabled());
    EXPECT_FALSE(d->active);
  }
  EXPECT_EQ(graph->TagsIn(store->bounds), std::vector<int>{Door::opentag});
  EXPECT_TRUE(front->locked);
  EXPECT_TRUE(front->doorCollider->enabled());
  EXPECT_EQ(graph->TagsIn(front->bounds), std::vector<int>{Door::closedtag});
}

}  // namespace
}  // namespace vorlane
