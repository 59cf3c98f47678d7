#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/EnumNames.h"
#include "game/core/GunType.h"

namespace vorlane {

class BaseItem;

// One numeric property of an item: what it affects, how its amount is meant and the amount.
// A Percent amount below 1 is a fraction (0.05 = 5 %, and every negative amount is a
// fraction); from 1 upward it is a whole percentage (5 = 5 %).
struct ItemStat {
  enum class Identifier {
    None = 0,
    Movement = 1,
    ShootingMovement = 2,
    Evade = 3,
    Crit = 4,
    Armor = 5,
    Health = 6,
    LootChance = 7,
    Regen = 8,
    MeleePower = 9,
    DPS = 10,
    Force = 11,
    Spread = 12,
    Slugs = 13,
    Rate = 14,
    Zoom = 15,
    Clip = 16,
    Reload = 17,
    Delay = 18,
    LockDistance = 19,
    LockAngle = 20,
    ExperienceEarned = 21,
    SellAmount = 22,
    CritDamage = 23,
    Resilience = 24,
    StunDuration = 25
  };
  enum class Modifier { None = 0, Added = 1, Percent = 2 };

  Identifier id = Identifier::None;
  Modifier modifier = Modifier::None;
  float amount = 0.0f;

  // The first stat with that identifier; null for an empty list or no match.
  static ItemStat* GetStat(std::vector<ItemStat>& stats, Identifier id);
  static const ItemStat* GetStat(const std::vector<ItemStat>& stats, Identifier id);
  static const ItemStat* GetStat(const BaseItem& item, Identifier id);

  // Applies a change and rounds the result; returns the new amount.
  static float AddToStat(ItemStat& stat, float modAmount, Modifier modType);
  // Two decimals or whole, by identifier; halves go to the even neighbour.
  static void RoundStat(ItemStat& stat);
  static float MultiplyStat(ItemStat& stat, float factor, bool doRound);
  static ItemStat CopyStat(const ItemStat& stat);

  // 1 when first is better, 0 when equal, -1 when worse.
  static int CompareStat(Identifier id, float first, float second);
  // Display order: the preferred identifiers first, then by identifier.
  static int CompareEquipment(const ItemStat& a, const ItemStat& b);
  static int CompareWeapon(const ItemStat& a, const ItemStat& b);

  static std::string GetName(Identifier id);
  static Identifier GetIdFromString(std::string_view text);
  static std::optional<std::string> GetMod(Modifier mod);
  static std::optional<std::string> GetDescription(Identifier id);
  static std::optional<std::string> Abbreviation(Identifier id);
  static float GetAccuracyRating(float coneAngle, GunType gunType);

  // The data files' form: identifier, sign and amount ("DPS +40", "Delay %0.1"; '+' is
  // Added, '%' Percent). Empty when the text is not in that form.
  static std::optional<ItemStat> FromText(std::string_view text);

  // Whether the stat rounds to two decimals (else to whole numbers).
  static bool RoundsToHundredths(Identifier id);
  // A Percent amount as a factor: below 1 as it is, from 1 upward times 0.01.
  static float PercentAsFraction(float amount);
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ItemStat::Identifier, {"None", 0}, {"Movement", 1},
                   {"ShootingMovement", 2}, {"Evade", 3}, {"Crit", 4}, {"Armor", 5}, {"Health", 6},
                   {"LootChance", 7}, {"Regen", 8}, {"MeleePower", 9}, {"DPS", 10}, {"Force", 11},
                   {"Spread", 12}, {"Slugs", 13}, {"Rate", 14}, {"Zoom", 15}, {"Clip", 16},
                   {"Reload", 17}, {"Delay", 18}, {"LockDistance", 19}, {"LockAngle", 20},
                   {"ExperienceEarned", 21}, {"SellAmount", 22}, {"CritDamage", 23},
                   {"Resilience", 24}, {"StunDuration", 25})
VORLANE_ENUM_NAMES(vorlane::ItemStat::Modifier, {"None", 0}, {"Added", 1}, {"Percent", 2})
