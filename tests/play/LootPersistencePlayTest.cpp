#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/LootWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/LootContainer.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

class LootPersistencePlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
};

LootContainer* FindContainer(engine::World& w, const char* name) {
  engine::GameObject* go = w.Find(std::string("InteractiveObjects/") + name);
  return go ? go->GetComponent<LootContainer>() : nullptr;
}

// The shop cabinet looted in part: what was taken stays taken and the rest is still inside
// after the town is left and loaded again.
TEST_F(LootPersistencePlayTest, ALootedCabinetKeepsItsRestAcrossAnAreaLoad) {
  StartAtSpawnPoint(0);
  LootContainer* cabinet = FindContainer(world(), "A1ShopCabinet");
  ASSERT_NE(cabinet, nullptr);
  ASSERT_EQ(cabinet->loot().size(), 2u);
  cabinet->OnInteract();
  RunFor(2.0f);
  ItemManager& items = *ItemManager::instance();
  ASSERT_EQ(items.currentLootableItem(), cabinet);
  ASSERT_TRUE(Manager::ui()->lootWindow->open());
  ASSERT_EQ(Manager::ui()->lootWindow->loot().size(), 2u);
  // The bandages go to the inventory; the box of 9mm stays.
  const GameItemPtr bandages = cabinet->loot()[1];
  ASSERT_EQ(bandages->baseItemID(), 50);
  EXPECT_TRUE(items.LootItem(1, bandages));
  // They top up the roll the player carries: one and two make three.
  const std::vector<std::string> inv = items.inventoryItemIds();
  EXPECT_NE(std::find(inv.begin(), inv.end(), "0500300"), inv.end());
  items.OnLootWindowClose();
  RunFor(1.0f);

  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  EXPECT_EQ(FindContainer(world(), "A1ShopCabinet"), nullptr);
  Travel("Area1");
  ASSERT_EQ(Manager::areaName(), "Area1");
  RunFor(1.0f);
  cabinet = FindContainer(world(), "A1ShopCabinet");
  ASSERT_NE(cabinet, nullptr);
  ASSERT_EQ(cabinet->loot().size(), 1u);
  EXPECT_EQ(cabinet->loot()[0]->baseItemID(), 24);
  EXPECT_TRUE(cabinet->hasOpened);
  EXPECT_TRUE(cabinet->lootable());
}

}  // namespace
}  // namespace vorlane
