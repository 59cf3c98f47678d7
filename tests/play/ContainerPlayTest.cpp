#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/LootWindow.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/ButtonContainer.h"
#include "game/world/FirstAidContainer.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveGasPump.h"
#include "game/world/LootContainer.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

class ContainerPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  template <typename T>
  T* Find(const std::string& name) {
    engine::GameObject* go = world().Find("InteractiveObjects/" + name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  ItemManager& items() { return *ItemManager::instance(); }
  PlayerData& record() { return *PlayerManager::playerData(); }
  MessageWindow& window() { return *Manager::ui()->messageWindow; }
  // Until the window has slid in and takes presses.
  void SlideIn() {
    RunFor(0.4f);
    for (int i = 0; i < 60 && window().locked; ++i) RunFor(0.1f);
  }

  struct Contents {
    const char* container;
    std::vector<int> items;  // base ids, in the container's order
    const char* title;       // the loot window's title
  };
  // Opens each container, checks what it holds and takes all of it; each item must arrive
  // where it belongs and the container must end up empty and shut off.
  void LootAll(const std::vector<Contents>& table) {
    for (const Contents& c : table) {
      SCOPED_TRACE(c.container);
      LootContainer* lc = Find<LootContainer>(c.container);
      ASSERT_NE(lc, nullptr);
      // The office safe's box wakes when the safe is solved.
      if (lc->sleeping()) {
        lc->SetSleeping(false);
        lc->Enable();
      }
      ASSERT_TRUE(lc->lootable());
      // The player steps up in front of it and its icon answers the press.
      StandBefore(lc->transform());
      ASSERT_TRUE(lc->iButton->isSelected());
      lc->iButton->OnPress();
      RunFor(1.5f);
      ASSERT_EQ(items().currentLootableItem(), lc);
      ASSERT_TRUE(Manager::ui()->lootWindow->open());
      ASSERT_NE(Manager::ui()->lootWindow->windowLabel.Get(), nullptr);
      EXPECT_EQ(Manager::ui()->lootWindow->windowLabel->text(), c.title);
      std::vector<GameItemPtr>& loot = lc->loot();
      ASSERT_GE(loot.size(), c.items.size());
      for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(loot[i]->baseItemID(), c.items[i]);
      while (!loot.empty()) {
        const GameItemPtr item = loot.front();
        ASSERT_TRUE(items().LootItem(0, item)) << item->name();
        ExpectHeld(item);
      }
      EXPECT_FALSE(items().LootCheck());
      RunFor(0.5f);
      EXPECT_FALSE(lc->lootable());
      EXPECT_FALSE(lc->isActive());
      const std::string state = lc->state();
      EXPECT_EQ(state.substr(state.find('@')), "@1^");
    }
  }
  void ExpectHeld(const GameItemPtr& item) {
    switch (item->type()) {
      case ItemType::Key:
        EXPECT_TRUE(record().HasKey(item->baseItem()->name)) << item->name();
        break;
      case ItemType::Ammo:
        break;
      default:
        if (item->isQuestItem()) {
          EXPECT_TRUE(items().HasQuestItem(item->baseItem()->name)) << item->name();
        } else {
          // A stack may have gone onto one the player carries.
          const auto& inv = items().fixedInventory();
          EXPECT_TRUE(std::any_of(inv.begin(), inv.end(), [&](const GameItemPtr& i) {
            return i && i->baseItemID() == item->baseItemID();
          })) << item->name();
        }
    }
  }
};

TEST_F(ContainerPlayTest, EveryContainerOfTheTownAndTheSewersGivesWhatItHolds) {
  StartOnMainStreet();
  // The hardware store's tool wall doesn't open in the dark: the power is back on Main Street,
  // as the power event leaves it, and the sewers are walked with the Headlamp on.
  engine::GameObject* dark = world().Find("DarkAndLight/A1DarkHardware");
  ASSERT_NE(dark, nullptr);
  dark->SetActive(false);
  items().Replace(ItemSlot::Hat, GameItem::Create(30));
  LootAll({
      {"A1MainStreetTrash", {}, "Trash Can"},
      {"A1Mailbox", {42}, "Mailbox"},
      {"A1GasGarageShelf", {60, 40}, "Garage Shelf"},
      {"A1GasStorageCrate", {10, 26}, "Storage Crate"},
      {"A1MotelSafeBox", {62, 45}, "Motel Safe"},
      {"A1MotelDeskDrawer", {80}, "Desk Drawer"},
      {"A1MotelRoom1Closet", {84, 35}, "Closet"},
      {"A1HardwareToolWall", {83, 32}, "Tool Wall"},
      {"A1HardwareCounter", {63, 34}, "Hardware Counter"},
      {"A1CryptChest", {82, 46, 14}, "Crypt Chest"},
  });
  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  LootAll({
      {"SLocker", {21, 36}, "Locker"},
      {"SWorkbench", {20, 40}, "Workbench"},
  });
  // Emptied containers come back empty.
  Travel("Area1");
  LootContainer* shelf = Find<LootContainer>("A1GasGarageShelf");
  ASSERT_NE(shelf, nullptr);
  EXPECT_TRUE(shelf->loot().empty());
  EXPECT_FALSE(shelf->isActive());
}

TEST_F(ContainerPlayTest, TheShopKitHealsAndRefillsAndThePumpFillsTheCan) {
  StartAtSpawnPoint(1);
  Health& health = *PlayerManager::playerHealth();
  FirstAidContainer* kit = Find<FirstAidContainer>("A1ShopFirstAid");
  ASSERT_NE(kit, nullptr);
  ASSERT_TRUE(kit->isActive());
  health.SetRegen(0.0f);
  health.SetHealth(20);
  StandBefore(kit->transform());
  ASSERT_TRUE(kit->iButton->isSelected());
  kit->iButton->OnPress();
  SlideIn();
  window().OnConfirm();
  RunFor(2.0f);
  EXPECT_EQ(health.health(), 20 + static_cast<int>(health.maxHealth()) / 2);
  EXPECT_EQ(kit->state().substr(kit->state().find('@')), "@1^");
  RunFor(kit->refillTime + FirstAidContainer::unhideDelay + 1.0f);
  EXPECT_FALSE(kit->iButton->hidden);

  // The pump: first without the can, then with the garage's.
  ButtonContainer* handle = Find<ButtonContainer>("A1PumpHandle");
  InteractiveGasPump* pump = Find<InteractiveGasPump>("A1GasPump");
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->gasCanId, 61);
  items().AddQuestItem(GameItem::Create(60));
  StandBefore(handle->transform());
  ASSERT_TRUE(handle->iButton->isSelected());
  handle->iButton->OnPress();
  RunFor(1.0f);
  SlideIn();
  ASSERT_TRUE(window().active);
  window().OnAction();
  SlideIn();
  window().OnAction();
  RunFor(2.0f);
  EXPECT_FALSE(items().HasQuestItem("Empty Gas Can"));
  EXPECT_TRUE(record().HasKey("Gas Can"));
  EXPECT_TRUE(log().Count("Checking is player has quest item...emptyGasCanName: True") >= 1);
}

}  // namespace
}  // namespace vorlane
