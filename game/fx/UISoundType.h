/*
 * Numbers the interface's sound kinds from 0 to 33 and pairs each number with its text name.
 */
#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The interface's sound kinds.
enum class UISoundType {
  // The values are written out, so moving a line leaves every number unchanged. A new kind can
  // take 34, the next free one, without shifting the others.
  ButtonPress = 0,
  TabPress = 1,
  InventorySelect = 2,
  InventorySwap = 3,
  InventoryDrop = 4,
  InventoryEquip = 5,
  GunEquip = 6,
  SpendAttribute = 7,
  LearnSkill = 8,
  Buy = 9,
  Sell = 10,
  TradeItem = 11,
  UpgradeGun = 12,
  UpgradeGunFull = 13,
  LootItem = 14,
  TrashItem = 15,
  ShiftItems = 16,
  Confirm = 17,
  Decline = 18,
  Alert = 19,
  Error = 20,
  Success = 21,
  HUDInteract = 22,
  WindowOpen = 23,
  WindowNext = 24,
  WindowClose = 25,
  MenuClose = 26,
  IncrementUp = 27,
  IncrementDown = 28,
  Start = 29,
  OnDeath = 30,
  OnSpawn = 31,
  NewCheckPoint = 32,
  FastTravel = 33,
};

}  // namespace vorlane

// This list repeats the enumerators by hand, so a kind that is added, renamed or renumbered above
// needs the same change here. It stands outside the namespace, which is why the enum's name is
// given in full.
VORLANE_ENUM_NAMES(vorlane::UISoundType, {"ButtonPress", 0}, {"TabPress", 1},
                   {"InventorySelect", 2}, {"InventorySwap", 3}, {"InventoryDrop", 4},
                   {"InventoryEquip", 5}, {"GunEquip", 6}, {"SpendAttribute", 7},
                   {"LearnSkill", 8}, {"Buy", 9}, {"Sell", 10}, {"TradeItem", 11},
                   {"UpgradeGun", 12}, {"UpgradeGunFull", 13}, {"LootItem", 14},
                   {"TrashItem", 15}, {"ShiftItems", 16}, {"Confirm", 17}, {"Decline", 18},
                   {"Alert", 19}, {"Error", 20}, {"Success", 21}, {"HUDInteract", 22},
                   {"WindowOpen", 23}, {"WindowNext", 24}, {"WindowClose", 25},
                   {"MenuClose", 26}, {"IncrementUp", 27}, {"IncrementDown", 28}, {"Start", 29},
                   {"OnDeath", 30}, {"OnSpawn", 31}, {"NewCheckPoint", 32}, {"FastTravel", 33})
