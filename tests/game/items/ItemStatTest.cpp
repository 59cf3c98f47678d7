/*
 * Covers the rules for single stats: rounding, adding amounts, judging which value is better,
 * display order, lookup and texts. Most tests feed small tables of values through static functions
 * and need no world. The text tests use the fixture, because unknown values are reported in the
 * captured log as well as in the result.
 */
#include <gtest/gtest.h>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

using Id = ItemStat::Identifier;
using Mod = ItemStat::Modifier;

// The modifier comes last so that plain added amounts can leave it out.
ItemStat Stat(Id id, float amount, Mod mod = Mod::Added) {
  return ItemStat{id, mod, amount};
}

TEST(ItemStat, RoundingHalvesGoToTheEvenNeighbour) {
  // Clip and Armor round to whole numbers, Spread to two decimals. A tie goes to the even digit:
  // 12.5 gives 12, 13.5 gives 14, and 0.125 gives 0.12.
  const std::tuple<Id, float, float> cases[] = {
      {Id::Clip, 12.5f, 12.0f},    {Id::Clip, 13.5f, 14.0f}, {Id::Clip, -3.5f, -4.0f},
      {Id::Clip, -2.5f, -2.0f},    {Id::Armor, 2.49f, 2.0f}, {Id::Rate, 2.0f * 0.9f, 1.8f},
      {Id::Spread, 0.125f, 0.12f},
  };
  for (const auto& [id, amount, expected] : cases) {
    ItemStat s = Stat(id, amount);
    ItemStat::RoundStat(s);
    EXPECT_FLOAT_EQ(s.amount, expected) << ItemStat::GetName(id) << " " << amount;
  }
}

TEST(ItemStat, PercentAmountsBelowOneAreFractionsAndOthersWholePercentages) {
  // For DPS 20, both 10 and 0.1 add a tenth and give 22, while exactly 1 counts as one percent. An
  // amount of -10 is below one and so a fraction: 20 - 200 = -180. Reload, Spread and Delay shrink
  // instead, Reload even when the amount is negative; Rate grows like DPS.
  const std::tuple<Id, float, float, float> cases[] = {
      {Id::DPS, 20, 10, 22},           {Id::DPS, 20, 0.1f, 22},      {Id::DPS, 100, 1, 101},
      {Id::DPS, 20, -10, -180},        {Id::Reload, 2.0f, 10, 1.8f}, {Id::Reload, 2.0f, 0.1f, 1.8f},
      {Id::Reload, 2.0f, -0.1f, 1.8f}, {Id::Spread, 3.0f, 10, 2.7f}, {Id::Delay, 0.5f, 20, 0.4f},
      {Id::Rate, 2.0f, 10, 2.2f},
  };
  for (const auto& [id, start, pct, expected] : cases) {
    ItemStat s = Stat(id, start);
    EXPECT_FLOAT_EQ(ItemStat::AddToStat(s, pct, Mod::Percent), expected)
        << ItemStat::GetName(id) << " " << start << " %" << pct;
  }
  ItemStat added = Stat(Id::Clip, 8);
  EXPECT_FLOAT_EQ(ItemStat::AddToStat(added, 2.5f, Mod::Added), 10.0f);  // 10.5 rounds to 10
  ItemStat none = Stat(Id::Clip, 8);
  // Without a modifier the amount is ignored and the stat keeps its value.
  EXPECT_FLOAT_EQ(ItemStat::AddToStat(none, 5, Mod::None), 8.0f);
}

TEST(ItemStat, ComparisonFavoursShorterReloadsAndDelaysOnly) {
  // 1 means the first value is the better one. Reload and Delay turn the order round; Spread does
  // not, so 1.5 against 2.0 counts as worse.
  EXPECT_EQ(ItemStat::CompareStat(Id::DPS, 50, 40), 1);
  EXPECT_EQ(ItemStat::CompareStat(Id::DPS, 40, 50), -1);
  EXPECT_EQ(ItemStat::CompareStat(Id::DPS, 40, 40), 0);
  EXPECT_EQ(ItemStat::CompareStat(Id::Reload, 1.5f, 2.0f), 1);
  EXPECT_EQ(ItemStat::CompareStat(Id::Delay, 0.2f, 0.1f), -1);
  EXPECT_EQ(ItemStat::CompareStat(Id::Spread, 1.5f, 2.0f), -1);
}

TEST(ItemStat, DisplayOrderPutsThePreferredStatsFirst) {
  std::vector<ItemStat> equipment = {Stat(Id::Movement, 5, Mod::Percent), Stat(Id::Health, 15),
                                     Stat(Id::Armor, -1), Stat(Id::Armor, 2),
                                     Stat(Id::Crit, 0.03f)};
  std::sort(equipment.begin(), equipment.end(), [](const ItemStat& a, const ItemStat& b) {
    // The comparison is three-way, while std::sort needs a strict less-than, hence the test
    // against zero.
    return ItemStat::CompareEquipment(a, b) < 0;
  });
  EXPECT_EQ(equipment[0].id, Id::Armor);
  EXPECT_FLOAT_EQ(equipment[0].amount, 2);  // bonuses before penalties
  EXPECT_EQ(equipment[1].id, Id::Armor);
  EXPECT_EQ(equipment[2].id, Id::Health);
  EXPECT_EQ(equipment[3].id, Id::Crit);
  EXPECT_EQ(equipment[4].id, Id::Movement);  // percentages after plain values

  EXPECT_EQ(ItemStat::CompareWeapon(Stat(Id::Rate, 2), Stat(Id::Clip, 8)), -1);
  EXPECT_EQ(ItemStat::CompareWeapon(Stat(Id::DPS, 40), Stat(Id::Rate, 2)), -1);
  EXPECT_EQ(ItemStat::CompareWeapon(Stat(Id::Clip, 8), Stat(Id::Clip, 1, Mod::Percent)), -1);
  // Two plain amounts of one stat tie even when they differ, so sorting with this comparison
  // promises no order between them.
  EXPECT_EQ(ItemStat::CompareWeapon(Stat(Id::Clip, 8), Stat(Id::Clip, 9)), 0);
}

TEST(ItemStat, GetStatFindsTheFirstOfTheIdentifier) {
  std::vector<ItemStat> stats = {Stat(Id::Clip, 1), Stat(Id::Clip, 2)};
  EXPECT_FLOAT_EQ(ItemStat::GetStat(stats, Id::Clip)->amount, 1);
  // An absent stat gives a null pointer, so callers must check before reading the amount.
  EXPECT_EQ(ItemStat::GetStat(stats, Id::DPS), nullptr);
  EXPECT_EQ(ItemStat::GetStat(std::vector<ItemStat>{}, Id::Clip), nullptr);
}

class ItemStatTexts : public ItemTestWorld {};

TEST_F(ItemStatTexts, NamesCodesAndDescriptions) {
  EXPECT_EQ(ItemStat::Abbreviation(Id::ShootingMovement), "AtkMovement");
  EXPECT_EQ(ItemStat::Abbreviation(Id::Delay), "GunWeight");
  EXPECT_EQ(ItemStat::Abbreviation(Id::CritDamage), "CritDmg");
  EXPECT_EQ(ItemStat::Abbreviation(Id::None), std::nullopt);
  EXPECT_EQ(ItemStat::Abbreviation(Id::Resilience), std::nullopt);
  EXPECT_EQ(ItemStat::GetDescription(Id::Health), "Health prolongs life");
  EXPECT_EQ(ItemStat::GetDescription(Id::Zoom), "");
  EXPECT_EQ(ItemStat::GetDescription(Id::StunDuration), std::nullopt);
  EXPECT_EQ(ItemStat::GetMod(Mod::Percent), "p");
  // A value outside the enumeration gives no text and a warning instead of failing.
  EXPECT_EQ(ItemStat::GetMod(static_cast<Mod>(7)), std::nullopt);
  EXPECT_TRUE(Logged("[Warning] < 7 > did not match up with a string."));
  EXPECT_EQ(ItemStat::GetIdFromString("LockAngle"), Id::LockAngle);
  // An unknown name falls back to None, so the warning is what tells a misspelt stat from a
  // deliberate None.
  EXPECT_EQ(ItemStat::GetIdFromString("Recoil"), Id::None);
  EXPECT_TRUE(Logged("[Warning] < Recoil > did not match up with a stat Identifier."));
}

TEST(ItemStat, AccuracyRatingUsesTheGunTypesSpreadCoefficient) {
  // The spread is 2 in all three calls, so the gun type alone makes the difference: the shotgun
  // rates four times as high as the pistol.
  EXPECT_FLOAT_EQ(ItemStat::GetAccuracyRating(2, GunType::None), 5.0f);
  EXPECT_FLOAT_EQ(ItemStat::GetAccuracyRating(2, GunType::Pistol), 125.0f);
  EXPECT_FLOAT_EQ(ItemStat::GetAccuracyRating(2, GunType::Shotgun), 500.0f);
}

}  // namespace
}  // namespace vorlane::testing
