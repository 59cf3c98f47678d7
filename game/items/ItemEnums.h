#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The values are stored in the item database and in save data: keep them.
enum class ItemType {
  None = 0,
  Gun = 1,
  Junk = 2,
  Consumable = 3,
  Equipment = 4,
  Ammo = 5,
  Quest = 6,
  Key = 7
};

// The worn slot of an equipment item.
enum class ItemSlot { None = 0, Hat = 1, Buckle = 2, Shoes = 3 };

enum class ItemQuality { None = 0, Quality = 1, Heirloom = 2 };

// The player's attributes; only Aim, Movement and Strength take points.
enum class BaseStatType { None = 0, Aim = 1, Movement = 2, Luck = 3, Strength = 4, Perception = 5 };

// The item manager's palette.
enum class ItemColor {
  None = 0,
  Red = 1,
  Yellow = 2,
  Orange = 3,
  Brown = 4,
  Green = 5,
  DarkGreen = 6,
  White = 7,
  Grey = 8,
  Black = 9,
  Metal = 10,
  Blue = 11,
  LightBlue = 12
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ItemType, {"None", 0}, {"Gun", 1}, {"Junk", 2}, {"Consumable", 3},
                   {"Equipment", 4}, {"Ammo", 5}, {"Quest", 6}, {"Key", 7})
VORLANE_ENUM_NAMES(vorlane::ItemSlot, {"None", 0}, {"Hat", 1}, {"Buckle", 2}, {"Shoes", 3})
VORLANE_ENUM_NAMES(vorlane::ItemQuality, {"None", 0}, {"Quality", 1}, {"Heirloom", 2})
VORLANE_ENUM_NAMES(vorlane::BaseStatType, {"None", 0}, {"Aim", 1}, {"Movement", 2}, {"Luck", 3},
                   {"Strength", 4}, {"Perception", 5})
VORLANE_ENUM_NAMES(vorlane::ItemColor, {"None", 0}, {"Red", 1}, {"Yellow", 2}, {"Orange", 3},
                   {"Brown", 4}, {"Green", 5}, {"DarkGreen", 6}, {"White", 7}, {"Grey", 8},
                   {"Black", 9}, {"Metal", 10}, {"Blue", 11}, {"LightBlue", 12})
