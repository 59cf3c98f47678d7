/*
 * Checks the item manager's fixed row of inventory slots: filling it from saved ids, topping up
 * stacks, swapping and removing items, and reading the gun and the worn items. Many tests start
 * with InitInventory, which rebuilds the slots, and then read them back through inventory(),
 * GetInventoryItem or Count. Identity matters as much as content: many checks compare the instance
 * itself, and a merge lowers the count on the very item the test still holds. The scrap used
 * throughout, item 40, stacks to ten.
 */
#include <gtest/gtest.h>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

class InventoryTest : public ItemTestWorld {
 protected:
  // Fills every free slot with a Police Pistol.
  void FillWithGuns() {
    // A negative index means that no slot is free. Guns do not stack, so each one uses up a slot
    // and the loop ends. A refused gun leaves this helper through ASSERT_TRUE instead of looping
    // forever, but the calling test still goes on.
    while (items->GetFirstNullIndexOfInventory() >= 0)
      ASSERT_TRUE(items->AddItemToInventory(Item(10)));
  }
  // Call this only for a filled slot, since GetInventoryItem gives null for an empty one.
  int Count(int slot) { return items->GetInventoryItem(slot)->stackSizeCurrent(); }
};

TEST_F(InventoryTest, InitFillsSlotsInOrderAndSkipsEmptyIds) {
  InitInventory({"", "0400100", "", "0410300"});
  ASSERT_EQ(inventory().size(), 15u);
  ASSERT_TRUE(inventory()[0]);
  EXPECT_EQ(inventory()[0]->baseItemID(), 40);
  // Empty ids use up no slot, so the fourth entry lands in slot 1.
  EXPECT_EQ(inventory()[1]->baseItemID(), 41);
  EXPECT_EQ(inventory()[1]->stackSizeCurrent(), 3);
  for (size_t n = 2; n < 15; ++n) EXPECT_EQ(inventory()[n], nullptr) << n;
}

TEST_F(InventoryTest, InitSkipsBadIdsAndKeepsWhatHasNoSlotWaiting) {
  std::vector<std::string> ids;
  // The counts run from 1 to 9 and start over, so neighbouring ids differ and a shift by one slot
  // would show.
  for (int n = 0; n < 20; ++n) ids.push_back(GameItem::CreateInternalId(40, n % 9 + 1));
  ids.insert(ids.begin() + 1, "0");
  ids.insert(ids.begin() + 2, "99901");
  InitInventory(ids);
  // Two of the 22 entries are bad. The 20 good ones fill 15 slots and leave 5 waiting. As the bad
  // ones sit at positions 1 and 2, slot 1 gets ids[3] and slot 14 gets ids[16].
  EXPECT_EQ(items->pendingRewards().size(), 5u);
  // The ids to save include the five items still waiting, so saving now would not lose them.
  EXPECT_EQ(items->inventoryItemIds().size(), 20u);
  EXPECT_EQ(inventory()[0]->internalID, ids[0]);
  EXPECT_EQ(inventory()[1]->internalID, ids[3]);
  EXPECT_EQ(inventory()[14]->internalID, ids[16]);
  EXPECT_TRUE(Logged("is not seven characters"));
  EXPECT_TRUE(Logged("No inventory slot is left for the saved item"));
  EXPECT_EQ(items->pendingRewards().back()->internalID, ids.back());
}

TEST_F(InventoryTest, InitRebuildsGunWornItemsAndQuestItems) {
  // The arguments are the inventory, the gun, the worn hat, buckle and shoes, and the quest items.
  // Of the four quest entries, "0" and the empty one are passed over.
  InitInventory({"0400300"}, "0100200", {31, 0, 35}, {"0600100", "0", "", "0620100"});
  ASSERT_TRUE(items->currentGun());
  EXPECT_EQ(items->gunId(), "0100200");
  EXPECT_EQ(items->hatId(), 31);
  EXPECT_EQ(items->buckleId(), 0);
  EXPECT_EQ(items->shoesId(), 35);
  EXPECT_EQ(items->armorBonus(), 2);
  ASSERT_EQ(items->questItems().size(), 2u);
  EXPECT_EQ(items->questItemIds(), (std::vector<std::string>{"0600100", "0620100"}));
  // An empty gun id leaves the gun in hand; a worn id of 0 empties its slot.
  InitInventory({}, "", {0, 0, 0});
  EXPECT_TRUE(items->currentGun());
  EXPECT_EQ(items->hatId(), 0);
  EXPECT_EQ(items->armorBonus(), 0);
}

TEST_F(InventoryTest, InitRefusesAWornIdThatIsNoEquipment) {
  // Item 40 exists but is scrap, and 555 is no item at all; either way the worn slot stays empty.
  InitInventory({}, "", {40, 555, 0});
  EXPECT_EQ(items->hatId(), 0);
  EXPECT_EQ(items->buckleId(), 0);
  EXPECT_TRUE(Logged("is not equipment"));
}

TEST_F(InventoryTest, InitRefusesASavedGunThatIsNoGun) {
  InitInventory({}, "0400300");
  EXPECT_EQ(items->currentGun(), nullptr);
  EXPECT_TRUE(Logged("is not a gun; the hand stays empty"));
}

TEST_F(InventoryTest, SavedIdsComeBackInSlotOrder) {
  InitInventory({"0400300", "0410100", "0500100"});
  EXPECT_EQ(items->inventoryItemIds(), (std::vector<std::string>{"0400300", "0410100", "0500100"}));
  EXPECT_TRUE(Logged("inventory items to save: \nScrap Metal [aaaaaa]X 3 - 0400300"));
}

TEST_F(InventoryTest, StacksAreToppedUpBeforeANewSlotIsTaken) {
  InitInventory({"0400700"});
  GameItemPtr four = Item(40, 4);
  EXPECT_TRUE(items->AddItemToInventory(four));
  // 7 + 4 = 11: three units fill slot 0 to its limit of 10, and the item passed in, now down to 1,
  // takes the next slot itself.
  EXPECT_EQ(Count(0), 10);
  ASSERT_EQ(items->GetInventoryItem(1), four);
  EXPECT_EQ(Count(1), 1);
  // The id string has to follow the count, or a save would bring back the old stack of 7.
  EXPECT_EQ(inventory()[0]->internalID, "0401000");

  GameItemPtr two = Item(40, 2);
  EXPECT_TRUE(items->AddItemToInventory(two));
  // Slot 0 is full, so both units join the stack in slot 1, 1 + 2 = 3, and no third slot is used.
  EXPECT_EQ(Count(1), 3);
  EXPECT_EQ(items->GetInventoryItem(2), nullptr);
}

// A full stack meeting a full stack used to come out as 20 mod 10 = 0: ten units gone.
TEST_F(InventoryTest, AFullStackAddedToAFullStackKeepsEveryUnit) {
  InitInventory({"0401000"});
  GameItemPtr ten = Item(40, 10);
  EXPECT_TRUE(items->AddItemToInventory(ten));
  EXPECT_EQ(Count(0), 10);
  ASSERT_EQ(items->GetInventoryItem(1), ten);
  EXPECT_EQ(Count(1), 10);
}

TEST_F(InventoryTest, AFullInventoryTakesWhatFitsAndTheRestStaysWithTheItem) {
  InitInventory({"0400700"});
  FillWithGuns();
  GameItemPtr four = Item(40, 4);
  // False means that the item was not taken whole, not that nothing happened: three units went
  // into slot 0 and the last one stays with the caller's item.
  EXPECT_FALSE(items->AddItemToInventory(four));
  EXPECT_EQ(Count(0), 10);
  EXPECT_EQ(four->stackSizeCurrent(), 1);
  EXPECT_EQ(four->internalID, "0400100");

  GameItemPtr more = Item(40, 1);
  EXPECT_FALSE(items->AddItemToInventory(more));
  EXPECT_EQ(more->stackSizeCurrent(), 1);
  EXPECT_EQ(Count(0), 10);
}

TEST_F(InventoryTest, AFullInventorySpreadsOverEveryStackWithRoom) {
  std::vector<std::string> ids = {"0400800", "0400900"};
  // The last argument makes the inventory two slots long, so both are taken. The three units split
  // into 2 for slot 0 and 1 for slot 1.
  InitInventory(ids, "", {0, 0, 0}, {}, 2);
  GameItemPtr three = Item(40, 3);
  EXPECT_TRUE(items->AddItemToInventory(three));
  EXPECT_EQ(Count(0), 10);
  EXPECT_EQ(Count(1), 10);
}

TEST_F(InventoryTest, AFullInventoryRefusesAGunAndChangesNothing) {
  FillWithGuns();
  // A copy of the slots, compared by instance below, so even a swap for an equal item would be
  // noticed.
  const auto before = inventory();
  GameItemPtr gun = Item(13);
  EXPECT_FALSE(items->AddItemToInventory(gun));
  EXPECT_EQ(inventory(), before);
  EXPECT_FALSE(items->CheckSpace(1));
  // Asking for no slots succeeds even when the inventory is full.
  EXPECT_TRUE(items->CheckSpace(0));
}

TEST_F(InventoryTest, AddingWithoutStoringOnlyAnswersWhetherThereIsRoom) {
  EXPECT_TRUE(items->AddItemToInventory(Item(13), false));
  EXPECT_EQ(items->GetFirstNullIndexOfInventory(), 0);
}

TEST_F(InventoryTest, DroppingStacksOnSlots) {
  InitInventory({"0400600", "0400400", "0410100"});
  GameItemPtr six = Item(40, 6);
  // Slot 0 has room for 4 of the 6 units, so the same item comes back with 2 left. The return
  // value is what the caller goes on holding.
  EXPECT_EQ(items->AddItemToInventorySlot(six, 0), six);
  EXPECT_EQ(Count(0), 10);
  EXPECT_EQ(six->stackSizeCurrent(), 2);

  GameItemPtr three = Item(40, 3);
  EXPECT_EQ(items->AddItemToInventorySlot(three, 1), three);
  EXPECT_EQ(Count(1), 4);
  EXPECT_EQ(three->stackSizeCurrent(), 3);

  GameItemPtr full = Item(40, 10);
  EXPECT_EQ(items->AddItemToInventorySlot(full, 0), full);
  EXPECT_EQ(full->stackSizeCurrent(), 10);  // nothing merged, nothing lost
}

TEST_F(InventoryTest, DroppingSwapsDifferentItemsAndIgnoresBadSlots) {
  InitInventory({"0400600", "0410100"});
  GameItemPtr watch = items->GetInventoryItem(1);
  // An item dropped on its own slot comes back and is not merged with itself; the bandage's drop
  // still finds it there.
  EXPECT_EQ(items->AddItemToInventorySlot(watch, 1), watch);
  GameItemPtr bandage = Item(50);
  GameItemPtr previous = items->AddItemToInventorySlot(bandage, 1);
  EXPECT_EQ(previous, watch);
  EXPECT_EQ(items->GetInventoryItem(1), bandage);
  // Dropping null takes the item out: the caller receives it and the slot is left empty.
  EXPECT_EQ(items->AddItemToInventorySlot(nullptr, 1), bandage);
  EXPECT_EQ(items->GetInventoryItem(1), nullptr);
  // A slot outside 0 to 14 returns the item to the caller, so it is not lost.
  for (int bad : {-1, 15, 99}) EXPECT_EQ(items->AddItemToInventorySlot(watch, bad), watch) << bad;
  EXPECT_EQ(items->GetInventoryItem(99), nullptr);
  EXPECT_EQ(items->GetInventoryItem(-1), nullptr);
}

TEST_F(InventoryTest, FindingIsByInstance) {
  InitInventory({"0400600", "0400600"});
  GameItemPtr second = items->GetInventoryItem(1);
  // Both slots hold equal stacks of 6, so a search by content would stop at slot 0.
  EXPECT_EQ(items->GetIndexOfInventory(second), 1);
  EXPECT_EQ(items->GetIndexOfInventory(Item(40, 6)), -1);
  EXPECT_TRUE(Logged("Item Scrap Metal [aaaaaa]X 6 was not in the fixed inventory!"));
  // By the shown name of the stack or by the item's own name; not by another item's.
  EXPECT_TRUE(items->HasItem("Scrap Metal [aaaaaa]X 6"));
  EXPECT_TRUE(items->HasItem("Scrap Metal"));
  EXPECT_FALSE(items->HasItem("Scrap"));
  EXPECT_FALSE(items->HasItem("Bandage Roll"));
  items->RemoveItem(second);
  EXPECT_EQ(items->GetInventoryItem(1), nullptr);
  items->RemoveItem(Item(40));  // not there: nothing happens
  // Only the instance passed to RemoveItem went; the equal stack in slot 0 is the one left.
  EXPECT_EQ(items->GetInventoryByType(ItemType::Junk).size(), 1u);
}

TEST_F(InventoryTest, SmallHelpers) {
  // Both bounds are left out: 5 and 10 fail, 6 passes.
  EXPECT_FALSE(ItemManager::Between(5, 5, 10));
  EXPECT_TRUE(ItemManager::Between(6, 5, 10));
  EXPECT_FALSE(ItemManager::Between(10, 5, 10));
  for (int n = 0; n < 20; ++n) EXPECT_EQ(items->GetRandomQuality(), ItemQuality::Quality);
  for (int n = 0; n < 50; ++n) {
    const ItemType t = items->GetRandomType();
    EXPECT_GE(static_cast<int>(t), 1);
    EXPECT_LE(static_cast<int>(t), 6);
  }
  EXPECT_EQ(ItemManager::GetColor(ItemColor::LightBlue).ToHex(), "00aff0");
  EXPECT_EQ(ItemManager::GetColor(ItemColor::None).ToHex(), "ffffff");
  BaseItem copy;
  items->CopyItem(13, copy);
  EXPECT_EQ(copy.name, "Pump Shotgun");
  EXPECT_EQ(copy.stats.size(), 9u);
  EXPECT_EQ(copy.statsPerUpgrade.size(), 3u);
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// Adds nothing to its base; it only gives the slot and widget tests a suite name of their own.
class InventoryScreenTest : public ItemTestWorld {};

TEST_F(InventoryScreenTest, ReplaceItemSlotOnlyOnTheInventoryTabAndInsideTheInventory) {
  InitInventory({"0400100"});
  GameItemPtr first = items->GetInventoryItem(0);
  GameItemPtr gun = Item(10);
  // Whatever is not in the inventory afterwards comes back. On another tab, one past the last slot
  // or below 0 that is the gun itself; after a successful placement it is the item replaced.
  EXPECT_EQ(items->ReplaceItemSlot(0, gun, PauseMenuState::Character), gun);
  EXPECT_EQ(items->GetInventoryItem(0), first);
  EXPECT_EQ(items->ReplaceItemSlot(items->totalInventorySize(), gun, PauseMenuState::Inventory), gun);
  EXPECT_EQ(items->ReplaceItemSlot(-1, gun, PauseMenuState::Inventory), gun);
  EXPECT_EQ(items->ReplaceItemSlot(0, gun, PauseMenuState::Inventory), first);
  EXPECT_EQ(items->GetInventoryItem(0), gun);
}

TEST_F(InventoryScreenTest, DestroyItemInSlotEmptiesTheItemsSlotAndTheWidgetsOwn) {
  InitInventory({"0400100", "0410300"});
  ItemUISlot* slot = MakeWith<ItemUISlot>("Slot");
  slot->Init(1);
  slot->SetGameItem(items->GetInventoryItem(0));  // the widget shows slot 0's item
  // Slot 0 is emptied because it holds the item shown, slot 1 because it is the widget's own
  // index. Giving the widget an item from another slot is what makes both effects visible.
  items->DestroyItemInSlot(slot);
  EXPECT_EQ(items->GetInventoryItem(0), nullptr);
  EXPECT_EQ(items->GetInventoryItem(1), nullptr);
  // A null widget is ignored.
  items->DestroyItemInSlot(nullptr);
}

TEST_F(InventoryScreenTest, EquipmentSlotsReadTheGunAndTheWornItems) {
  InitInventory({}, "0100200", {31, 0, 35});
  using Slot = ItemUISlot::EquipmentSlotType;
  EXPECT_EQ(items->GetEquipmentItem(Slot::Weapon), items->currentGun());
  EXPECT_EQ(items->GetEquipmentItem(Slot::Hat), items->currentHat());
  // The worn id of 0 left the buckle slot empty, so null is a normal answer that callers must
  // expect.
  EXPECT_EQ(items->GetEquipmentItem(Slot::Buckle), nullptr);
  EXPECT_EQ(items->GetEquipmentItem(Slot::Shoes), items->currentShoes());
  EXPECT_EQ(items->GetEquipmentItem(Slot::None), nullptr);
}

}  // namespace
}  // namespace vorlane::testing
