/*
 * Parses, changes, rounds, compares and labels the single numeric properties that items carry. A
 * stat usually starts as text in FromText, is altered by AddToStat or MultiplyStat, which share
 * RoundStat, and is put in display order by CompareEquipment or CompareWeapon through one numeric
 * key. The functions are static and work on the stat they are given. The label functions index a
 * table by identifier number, so the enum's numbers and the table's rows must stay in step.
 */
#include "game/items/ItemStat.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "game/core/Settings.h"
#include "game/items/BaseItem.h"

namespace vorlane {

namespace {

using Id = ItemStat::Identifier;

struct StatText {
  const char* abbreviation;
  const char* description;
};

// Indexed by identifier 1..23; 0 and 24.. have no texts.
constexpr StatText kTexts[] = {
    {nullptr, nullptr},
    {"Movement", ""},
    {"AtkMovement", ""},
    {"Evade", ""},
    {"Crit", "Increases the chance of doing additional damage"},
    {"Armor", "Reduces health lost when taking damage"},
    {"Health", "Health prolongs life"},
    {"LootBonus", ""},
    {"Regen", ""},
    {"Melee", ""},
    {"AtkPower", "Adds to the amount of damage done with guns"},
    {"Force", ""},
    {"Recoil", ""},
    {"Slugs", ""},
    {"Rate", ""},
    {"Zoom", ""},
    {"Clip", ""},
    {"Reload", ""},
    {"GunWeight", ""},
    {"LockDist", ""},
    {"LockAngl", ""},
    {"ExpBoost", ""},
    {"SellAmt", ""},
    {"CritDmg", ""},
};
// Must equal the index of the last row of kTexts. GetDescription and Abbreviation test against it
// before indexing, so identifiers 24 and 25 give no text.
constexpr int kLastTextId = 23;

// For these stats a percentage bonus has to lower the amount; AddToStat asks this to choose the
// sign.
bool ShrinksToImprove(Id id) {
  return id == Id::Spread || id == Id::Reload || id == Id::Delay;
}

// Lower keys come first. With Armor and Health preferred, Armor gives 5 - 10000 = -9995 and Health
// 6 - 5000 = -4994, while a negative percentage of Evade gives 3 + 1000 + 100 = 1103. The
// penalties total 1100 at most, too little to move a preferred stat out of its place.
int DisplayKey(const ItemStat& s, Id first, Id second) {
  int key = static_cast<int>(s.id);
  if (s.id == first) key -= 10000;
  if (s.id == second) key -= 5000;
  if (s.amount < 0) key += 1000;
  if (s.modifier == ItemStat::Modifier::Percent) key += 100;
  return key;
}

int CompareKeys(int a, int b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// The pointer leads into the caller's vector, so adding or erasing stats there may invalidate it.
ItemStat* ItemStat::GetStat(std::vector<ItemStat>& stats, Identifier id) {
  for (ItemStat& s : stats)
    if (s.id == id) return &s;
  return nullptr;
}

const ItemStat* ItemStat::GetStat(const std::vector<ItemStat>& stats, Identifier id) {
  for (const ItemStat& s : stats)
    if (s.id == id) return &s;
  return nullptr;
}

const ItemStat* ItemStat::GetStat(const BaseItem& item, Identifier id) {
  return GetStat(item.stats, id);
}

// The cut is at exactly 1: 0.5 means 50 % but 1 means 1 %, so 100 % has to be written as 100.
float ItemStat::PercentAsFraction(float amount) {
  return amount < 1.0f ? amount : amount * 0.01f;
}

float ItemStat::AddToStat(ItemStat& stat, float modAmount, Modifier modType) {
  if (modType == Modifier::Percent) {
    // For a shrinking stat the sign given does not matter: Reload 2.0 with 10 or with -0.1 becomes
    // 2.0 * 0.9 = 1.8. Other stats keep the sign, so Clip 30 with 10 becomes 33. With
    // Modifier::None the amount is just rounded.
    float p = PercentAsFraction(modAmount);
    if (ShrinksToImprove(stat.id)) p = -std::fabs(p);
    stat.amount = stat.amount * (1.0f + p);
  } else if (modType == Modifier::Added) {
    stat.amount = stat.amount + modAmount;
  }
  RoundStat(stat);
  return stat.amount;
}

bool ItemStat::RoundsToHundredths(Identifier id) {
  switch (id) {
    case Id::Movement:
    case Id::ShootingMovement:
    case Id::Evade:
    case Id::Crit:
    case Id::Spread:
    case Id::Rate:
    case Id::Zoom:
    case Id::Reload:
    case Id::Delay:
    case Id::LockDistance:
    case Id::LockAngle:
    case Id::ExperienceEarned:
      return true;
    default:
      return false;
  }
}

void ItemStat::RoundStat(ItemStat& stat) {
  // Exact halves go to the even side: 0.125 becomes 12.5, then 12, then 0.12; a whole-number stat
  // at 13.5 becomes 14.
  if (RoundsToHundredths(stat.id))
    stat.amount = engine::mathf::RoundHalfEven(stat.amount * 100.0f) / 100.0f;
  else
    stat.amount = engine::mathf::RoundHalfEven(stat.amount);
}

// Without doRound several factors can be applied in a row and no rounding error builds up between
// them.
float ItemStat::MultiplyStat(ItemStat& stat, float factor, bool doRound) {
  stat.amount *= factor;
  if (doRound) RoundStat(stat);
  return stat.amount;
}

ItemStat ItemStat::CopyStat(const ItemStat& stat) {
  return ItemStat{stat.id, stat.modifier, stat.amount};
}

std::optional<ItemStat> ItemStat::FromText(std::string_view text) {
  const size_t space = text.find(' ');
  // Makes sure a character follows the space, so reading the sign below stays in range. In "DPS
  // +40" the space is at 3, the sign at 4 and the number starts at 5.
  if (space == std::string_view::npos || space + 2 > text.size()) return std::nullopt;
  auto id = engine::EnumFromString<Identifier>(text.substr(0, space));
  if (!id) return std::nullopt;
  ItemStat stat;
  stat.id = *id;
  const char sign = text[space + 1];
  if (sign == '+')
    stat.modifier = Modifier::Added;
  else if (sign == '%')
    stat.modifier = Modifier::Percent;
  else
    return std::nullopt;
  // strtof needs a terminated string, which a string_view does not promise, hence the copy. The
  // number may carry its own sign: "Crit +-0.05" is an Added amount of -0.05.
  const std::string number(text.substr(space + 2));
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  const float value = std::strtof(number.c_str(), &end);
  // The whole rest must be a number, so "40x" is refused, and so are infinity and NaN.
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
  stat.amount = value;
  return stat;
}

int ItemStat::CompareStat(Identifier id, float first, float second) {
  int result = first > second ? 1 : (first < second ? -1 : 0);
  // Reload and delay times improve as they shrink.
  if (id == Id::Reload || id == Id::Delay) result = -result;
  return result;
}

int ItemStat::CompareEquipment(const ItemStat& a, const ItemStat& b) {
  return CompareKeys(DisplayKey(a, Id::Armor, Id::Health), DisplayKey(b, Id::Armor, Id::Health));
}

int ItemStat::CompareWeapon(const ItemStat& a, const ItemStat& b) {
  return CompareKeys(DisplayKey(a, Id::DPS, Id::Rate), DisplayKey(b, Id::DPS, Id::Rate));
}

std::string ItemStat::GetName(Identifier id) {
  return engine::EnumToString(id);
}

// Unknown text becomes None with a warning, where FromText reports the same failure as an empty
// result.
ItemStat::Identifier ItemStat::GetIdFromString(std::string_view text) {
  if (auto id = engine::EnumFromString<Identifier>(text)) return *id;
  engine::Log::Current().Warningf("[Warning] < {} > did not match up with a stat Identifier.",
                                  text);
  return Id::None;
}

std::optional<std::string> ItemStat::GetMod(Modifier mod) {
  switch (mod) {
    case Modifier::None:
      return "n";
    case Modifier::Added:
      return "m";
    case Modifier::Percent:
      return "p";
  }
  // Reached when the value is none of the three enumerators, such as a number cast to Modifier.
  engine::Log::Current().Warningf("[Warning] < {} > did not match up with a string.",
                                  static_cast<int>(mod));
  return std::nullopt;
}

std::optional<std::string> ItemStat::GetDescription(Identifier id) {
  const int n = static_cast<int>(id);
  if (n <= 0 || n > kLastTextId) return std::nullopt;
  return std::string(kTexts[n].description);
}

std::optional<std::string> ItemStat::Abbreviation(Identifier id) {
  const int n = static_cast<int>(id);
  if (n <= 0 || n > kLastTextId) return std::nullopt;
  return std::string(kTexts[n].abbreviation);
}

// A narrower cone rates higher: 10 / 5 = 2, 10 / 2 = 5, each then divided by the coefficient of
// the gun type. The cone angle must not be 0. Gun types without a case keep the plain rating.
float ItemStat::GetAccuracyRating(float coneAngle, GunType gunType) {
  const float rating = 10.0f / coneAngle;
  switch (gunType) {
    case GunType::Pistol:
      return rating * (1.0f / Settings::pistolSpreadCoefficient);
    case GunType::SMG:
      return rating * (1.0f / Settings::smgSpreadCoefficient);
    case GunType::Shotgun:
      return rating * (1.0f / Settings::shotgunSpreadCoefficient);
    case GunType::Sniper:
      return rating * (1.0f / Settings::rifleSpreadCoefficient);
    case GunType::AutoRifle:
      return rating * (1.0f / Settings::autoRifleSpreadCoefficient);
    case GunType::LMG:
      return rating * (1.0f / Settings::lmgSpreadCoefficient);
    default:
      return rating;
  }
}

}  // namespace vorlane
