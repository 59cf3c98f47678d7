/*
 * Checks how worn items and the gun in hand move between equipment, inventory and caller, and how
 * worn stats become bonuses. Wear puts a made-up item straight on its slot, while tests that fill
 * the inventory go through Equip and EquipWeapon, where the displaced item takes the slot the new
 * one left. The gun tests share one rule: an item has a single owner at a time, be it an inventory
 * slot, the hand or whoever holds the returned pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

using Id = ItemStat::Identifier;
using Mod = ItemStat::Modifier;

class ItemEquipmentTest : public ItemTestWorld {
 protected:
  // A worn item of its own: one stat on a template of the given slot.
  GameItemPtr Wearable(ItemSlot slot, Id id, Mod mod, float amount) {
    // The template is built here and does not pass through the database; adding the slot to 500
    // gives each slot its own id.
    auto t = std::make_shared<BaseItem>();
    t->id16 = 500 + static_cast<int>(slot);
    t->name = "Test " + engine::EnumToString(slot);
    t->type = ItemType::Equipment;
    t->slot = slot;
    t->stats = {ItemStat{id, mod, amount}};
    return GameItem::Create(BaseItemPtr(t));
  }
  // There is no inventory slot to swap with here, so the bonuses are recomputed explicitly after
  // placing. A later item for the same slot takes the earlier one's place.
  void Wear(const GameItemPtr& item) {
    items->Place(item);
    items->UpdateEquipBonuses();
  }
};

TEST_F(ItemEquipmentTest, BonusesAreSummedOverWornItems) {
  Wear(Wearable(ItemSlot::Hat, Id::Armor, Mod::Added, 3.6f));
  EXPECT_EQ(items->armorBonus(), 3);
  // The fraction is dropped after summing: 3.6 + 0.6 = 4.2 reads as 4, whereas cutting each item
  // first would give 3 + 0 = 3.
  Wear(Wearable(ItemSlot::Shoes, Id::Armor, Mod::Added, 0.6f));
  EXPECT_EQ(items->armorBonus(), 4);
  items->Unequip(items->currentShoes());
  // Unequip brings the bonuses up to date by itself; no separate refresh is called here.
  EXPECT_EQ(items->armorBonus(), 3);
}

TEST_F(ItemEquipmentTest, MaxHealthAndRegenerationFollowWhatIsWornAtEachRead) {
  // Zeroed base stats give a known starting point, so the Strength point spent at the end has a
  // visible effect.
  record().baseStats = StatGroup(0, 0, 0);
  const int bare = record().maxHealth();
  const float bareRegen = record().regen();
  InitInventory({"0330100"});  // the Rodeo Buckle, health +15
  items->Equip(items->GetInventoryItem(0));
  EXPECT_EQ(record().maxHealth(), bare + 15);
  Wear(Wearable(ItemSlot::Hat, Id::Regen, Mod::Added, 0.5f));
  // Regeneration is scaled and not added to: a bonus of 0.5 gives one and a half times the bare
  // rate.
  EXPECT_FLOAT_EQ(record().regen(), bareRegen * 1.5f);
  items->Unequip(items->currentBuckle());
  EXPECT_EQ(record().maxHealth(), bare);
  record().SpendAttributePoint(BaseStatType::Strength);
  EXPECT_GT(record().maxHealth(), bare);
}

TEST_F(ItemEquipmentTest, PercentBonusesReadAsFractions) {
  struct Case {
    Id id;
    float amount;
    // A pointer to a member function lets each row choose which bonus is read back.
    float (ItemManager::*bonus)() const;
    float expected;
  };
  // Amounts of one and more are whole percentages, so 5 reads as 0.05 and 2.5 only as 0.02.
  // Anything below one is already a fraction, negatives included, which is why a Reload of -10
  // stays -10.0 and does not become -0.1. Positive Reload, Spread and Rate amounts come out
  // negative, because these bonuses shorten or narrow something.
  const Case cases[] = {
      {Id::Movement, 5, &ItemManager::movementBonus, 0.05f},
      {Id::Movement, 0.05f, &ItemManager::movementBonus, 0.05f},
      {Id::Movement, 2.5f, &ItemManager::movementBonus, 0.02f},
      {Id::Movement, -0.03f, &ItemManager::movementBonus, -0.03f},
      {Id::Reload, 10, &ItemManager::reloadBonus, -0.1f},
      {Id::Reload, -0.1f, &ItemManager::reloadBonus, -0.1f},
      {Id::Reload, -10, &ItemManager::reloadBonus, -10.0f},
      {Id::DPS, 20, &ItemManager::damageBonus, 0.2f},
      {Id::Spread, 5, &ItemManager::spreadBonus, -0.05f},
      {Id::Rate, 5, &ItemManager::rateBonus, -0.05f},
  };
  for (const Case& c : cases) {
    // Every row uses the shoe slot, so the new pair replaces the last one and only a single stat
    // counts at a time.
    Wear(Wearable(ItemSlot::Shoes, c.id, Mod::Percent, c.amount));
    EXPECT_NEAR((items->*c.bonus)(), c.expected, 1e-6f)
        << ItemStat::GetName(c.id) << " " << c.amount;
  }
}

TEST_F(ItemEquipmentTest, EvasionAboveOneIsAPercentage) {
  Wear(Wearable(ItemSlot::Buckle, Id::Evade, Mod::Added, 3));
  EXPECT_NEAR(items->evasionBonus(), 0.03f, 1e-6f);
  // This buckle replaces the first, so the result is 0.8 and not 0.83.
  Wear(Wearable(ItemSlot::Buckle, Id::Evade, Mod::Added, 0.8f));
  EXPECT_NEAR(items->evasionBonus(), 0.8f, 1e-6f);
}

TEST_F(ItemEquipmentTest, StatsWithoutABonusEntryCountForNothing) {
  Wear(Wearable(ItemSlot::Hat, Id::LootChance, Mod::Added, 50));
  // Every entry is checked, so the amount must not end up under some other stat either.
  for (const ItemStat& b : items->equipBonuses()) EXPECT_FLOAT_EQ(b.amount, 0.0f);
}

TEST_F(ItemEquipmentTest, EquippingSwapsWithTheInventorySlotItCameFrom) {
  InitInventory({"0400300", "0350100", "0360100"});
  GameItemPtr boots = items->GetInventoryItem(1);
  GameItemPtr runners = items->GetInventoryItem(2);
  // Nothing was worn on the feet, so nothing is displaced: the result is null and slot 1 is left
  // empty.
  EXPECT_EQ(items->Equip(boots), nullptr);
  EXPECT_EQ(items->currentShoes(), boots);
  EXPECT_EQ(items->GetInventoryItem(1), nullptr);
  EXPECT_EQ(items->armorBonus(), 2);

  // The returned boots already lie in slot 2, where the runners came from. A caller that stored
  // them again would create a second owner.
  EXPECT_EQ(items->Equip(runners), boots);
  EXPECT_EQ(items->currentShoes(), runners);
  EXPECT_EQ(items->GetInventoryItem(2), boots);
  EXPECT_EQ(items->armorBonus(), 0);
  EXPECT_NEAR(items->movementBonus(), 0.05f, 1e-6f);
  EXPECT_TRUE(items->CheckedEquipped(runners));
  EXPECT_FALSE(items->CheckedEquipped(boots));
  EXPECT_TRUE(items->HasEquipped(ItemSlot::Shoes));
  EXPECT_FALSE(items->HasEquipped(ItemSlot::Hat));
  // The argument only selects the slot: asking with the boots finds whatever is worn on the feet,
  // here the runners.
  EXPECT_EQ(items->GetEquippedBySimilarItem(boots), runners);
}

TEST_F(ItemEquipmentTest, AnItemOfAnotherSlotIsHandedBack) {
  GameItemPtr hat = Item(31);
  // Getting the argument itself back means it was refused and still belongs to the caller.
  EXPECT_EQ(items->Replace(ItemSlot::Shoes, hat), hat);
  EXPECT_EQ(items->currentShoes(), nullptr);
  GameItemPtr scrap = Item(40);
  EXPECT_EQ(items->Replace(ItemSlot::None, scrap), scrap);
  EXPECT_TRUE(Logged("Can't equip \"Scrap Metal\" because it doesn't specify an item slot"));
  EXPECT_EQ(items->Replace(ItemSlot::None, nullptr), nullptr);
  EXPECT_TRUE(ItemManager::CanEquip(hat));
  // Template 2 is a gun, which counts as equippable although it goes in the hand and not on a worn
  // slot.
  EXPECT_TRUE(ItemManager::CanEquip(Item(2)));
  EXPECT_FALSE(ItemManager::CanEquip(scrap));
  EXPECT_FALSE(ItemManager::CanEquip(GameItemPtr()));
}

TEST_F(ItemEquipmentTest, TheHeadlampTakesTheDarknessWallsDownWhileWorn) {
  InitInventory({"0300100", "0310100"});
  GameItemPtr lamp = items->GetInventoryItem(0);
  items->Equip(lamp);
  EXPECT_TRUE(items->usingMiningHelmet());
  EXPECT_FALSE(hub->darknessWallsActive());
  items->Equip(items->GetInventoryItem(1));  // the cap replaces it
  EXPECT_TRUE(hub->darknessWallsActive());
  EXPECT_FALSE(items->usingMiningHelmet());
  // The lamp ends up where the cap was, not in slot 0 where it started.
  EXPECT_EQ(items->GetInventoryItem(1), lamp);

  items->Equip(lamp);
  EXPECT_EQ(items->Unequip(lamp), lamp);
  EXPECT_TRUE(hub->darknessWallsActive());
  // An id of 0 stands for no hat.
  EXPECT_EQ(items->hatId(), 0);
}

TEST_F(ItemEquipmentTest, UnequipOfAGunOrOtherKinds) {
  GameItemPtr gun = Item(2);
  // The gun is handed back although it was never in hand, while junk gives null.
  EXPECT_EQ(items->Unequip(gun), gun);
  EXPECT_EQ(items->Unequip(Item(40)), nullptr);
  EXPECT_EQ(items->Unequip(GameItemPtr()), nullptr);
}

TEST_F(ItemEquipmentTest, GunsSwapWithTheirInventorySlot) {
  InitInventory({"0400300", "0130000"});
  EXPECT_TRUE(items->CreateAndEquipGun("0020000"));
  EXPECT_EQ(items->gunId(), "0020000");
  EXPECT_EQ(record().currentGunType, GunType::Pistol);
  GameItemPtr heater = items->currentGun();
  GameItemPtr shotgun = items->GetInventoryItem(1);
  // The old gun takes slot 1, which the shotgun leaves, and the player record follows the hand.
  EXPECT_EQ(items->EquipWeapon(shotgun, false), heater);
  EXPECT_EQ(items->currentGun(), shotgun);
  EXPECT_EQ(items->GetInventoryItem(1), heater);
  EXPECT_EQ(record().currentGunType, GunType::Shotgun);
}

TEST_F(ItemEquipmentTest, PuttingTheGunAway) {
  EXPECT_TRUE(items->CreateAndEquipGun("0020000"));
  GameItemPtr heater = items->currentGun();
  // True stows the old gun in the first free slot, here 0, and still returns it. The result is
  // then only a notice, not a transfer to the caller.
  EXPECT_EQ(items->EquipWeapon(nullptr, true), heater);
  EXPECT_EQ(items->currentGun(), nullptr);
  EXPECT_EQ(items->GetInventoryItem(0), heater);
  EXPECT_EQ(record().currentGunType, GunType::None);
  EXPECT_TRUE(Logged("Warning: New weapon not set in PlayerData."));

  items->EquipWeapon(heater, false);
  EXPECT_EQ(items->EquipWeapon(nullptr, false), heater);  // the caller holds it now
  EXPECT_EQ(items->currentGun(), nullptr);
}

TEST_F(ItemEquipmentTest, EquippingFromASlotOrTheHandLeavesEveryGunInOnePlace) {
  InitInventory({"0130000", "0400300"});
  GameItemPtr shotgun = items->GetInventoryItem(0);
  // Unarmed, from a slot.
  EXPECT_EQ(items->EquipWeapon(items->GetInventoryItem(0), false), nullptr);
  EXPECT_EQ(items->currentGun(), shotgun);
  EXPECT_EQ(items->GetInventoryItem(0), nullptr);
  // The gun in hand again.
  EXPECT_EQ(items->EquipWeapon(items->currentGun(), false), nullptr);
  EXPECT_EQ(items->currentGun(), shotgun);
  EXPECT_EQ(items->GetIndexOfInventory(shotgun), -1);
  // Through a reference to the very slot the swap writes.
  GameItemPtr pistol = Item(2);
  ASSERT_TRUE(items->AddItemToInventory(pistol));
  const int pistolSlot = items->GetIndexOfInventory(pistol);
  ASSERT_GE(pistolSlot, 0);
  // If the argument were read again through this reference after the swap had written the slot, it
  // would already name the shotgun and the pistol would be lost.
  EXPECT_EQ(items->EquipWeapon(items->fixedInventory()[static_cast<size_t>(pistolSlot)], false),
            shotgun);
  EXPECT_EQ(items->currentGun(), pistol);
  EXPECT_EQ(items->GetInventoryItem(pistolSlot), shotgun);
}

// Random equip, put-away, hand-out and drop sequences: no gun is ever in two places or none.
TEST_F(ItemEquipmentTest, RandomSequencesKeepOneOwnerForEveryItem) {
  // A fixed seed repeats the same moves on every run, so the step and run in a failure message can
  // be reproduced.
  std::mt19937 rng(1234);
  for (int run = 0; run < 20; ++run) {
    InitInventory({"0130000", "0020000", "0400300", "0140000"}, "0990000", {0, 0, 0}, {}, 6);
    std::vector<GameItemPtr> all(inventory().begin(), inventory().end());
    all.push_back(items->currentGun());
    // Empty slots are null pointers; left in, they would be counted as items that sit in several
    // places.
    std::erase(all, nullptr);
    std::vector<GameItemPtr> held;  // what the player holds outside the inventory (dragged)
    for (int step = 0; step < 60; ++step) {
      const int slot = static_cast<int>(rng() % 6);
      switch (rng() % 6) {
        case 0: {
          // An empty slot puts the gun away into the player's hands (outside the inventory).
          const GameItemPtr picked = items->GetInventoryItem(slot);
          GameItemPtr out = items->EquipWeapon(picked, false);
          // When something was picked, the old gun went into that slot, so noting it as held too
          // would count it twice.
          if (!picked && out) held.push_back(out);
          break;
        }
        case 1: items->EquipWeapon(items->currentGun(), false); break;
        case 2: items->EquipWeapon(nullptr, true); break;
        case 3:
          if (GameItemPtr out = items->EquipWeapon(nullptr, false)) held.push_back(out);
          break;
        case 4:
          // Only tried with an empty hand, so no other gun is displaced whose whereabouts would
          // need tracking.
          if (!held.empty() && !items->currentGun()) {
            GameItemPtr gun = held.back();
            held.pop_back();
            items->EquipWeapon(gun, false);
            // Held items may be junk, which never reaches the hand; such an item goes back to the
            // held list.
            if (items->currentGun() != gun) held.push_back(gun);
          }
          break;
        default:
          if (!held.empty()) {
            GameItemPtr item = held.back();
            held.pop_back();
            // Whatever is handed back is in the player's hands again and must be recorded, or the
            // count below would find it nowhere.
            if (GameItemPtr back = items->AddItemToInventorySlot(item, slot)) held.push_back(back);
          }
          break;
      }
      // Inventory, held list and hand are added up after every step: 0 would mean a lost item, 2 a
      // duplicated one. The assertion stops at the first breach, so the message names the move
      // that caused it.
      for (const GameItemPtr& item : all) {
        int places = static_cast<int>(std::count(inventory().begin(), inventory().end(), item)) +
                     static_cast<int>(std::count(held.begin(), held.end(), item)) +
                     (items->currentGun() == item ? 1 : 0);
        ASSERT_EQ(places, 1) << item->name() << " after step " << step << " of run " << run;
      }
    }
  }
}

TEST_F(ItemEquipmentTest, AFullInventoryKeepsTheGunInHand) {
  EXPECT_TRUE(items->CreateAndEquipGun("0020300"));
  GameItemPtr heater = items->currentGun();
  while (items->GetFirstNullIndexOfInventory() >= 0) items->AddItemToInventory(Item(10));
  // With no free slot the gun cannot be stowed, so the call gives null and leaves it in hand.
  EXPECT_EQ(items->EquipWeapon(nullptr, true), nullptr);
  EXPECT_EQ(items->currentGun(), heater);

  // A new gun from outside the inventory would have pushed the old one into slot -1.
  EXPECT_FALSE(items->CreateAndEquipGun("0140000"));
  EXPECT_EQ(items->currentGun(), heater);
  EXPECT_TRUE(Logged("is not equipped"));

  // Handing the gun to the caller needs no free slot, so this works even with a full inventory.
  EXPECT_EQ(items->EquipWeapon(nullptr, false), heater);
  EXPECT_EQ(items->currentGun(), nullptr);
}

TEST_F(ItemEquipmentTest, ANewGunFromOutsidePushesTheOldOneIntoAFreeSlot) {
  InitInventory({"0400300"});
  EXPECT_TRUE(items->CreateAndEquipGun("0020000"));
  GameItemPtr heater = items->currentGun();
  EXPECT_TRUE(items->CreateAndEquipGun("0990000"));
  EXPECT_EQ(items->gunId(), "0990000");
  // The junk occupies slot 0, so the first free slot is 1.
  EXPECT_EQ(items->GetInventoryItem(1), heater);
  EXPECT_FALSE(items->CreateAndEquipGun(""));
  EXPECT_FALSE(items->CreateAndEquipGun("0400100"));
  EXPECT_EQ(items->gunId(), "0990000");
}

}  // namespace
}  // namespace vorlane::testing
