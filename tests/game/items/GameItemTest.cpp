/*
 * Checks single items made from the templates in the test database: counts, id strings, shown
 * names, prices, stats, upgrades, icons and colours. Item gives null for an unknown id, while Made
 * throws, so calls can be chained on its result. An item works on its own stats, derived from its
 * template and its upgrades, and its internalID changes along with what it describes. The expected
 * figures depend on the database's entries, so a changed entry there needs a change here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/items/BaseStat.h"
#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

class GameItemTest : public ItemTestWorld {
 protected:
  // The item a test goes on with; a missing one fails that test alone instead of the binary.
  GameItemPtr Made(int id, int count = -1) {
    // A negative count means none was given, so the kind's own default applies: 0 for a gun, 1 for
    // scrap.
    GameItemPtr item = count < 0 ? Item(id) : Item(id, count);
    if (!item) throw std::runtime_error("no item " + std::to_string(id));
    return item;
  }
  // The reference points into the vector passed in, so it is good only as long as that vector is
  // neither destroyed nor rebuilt.
  static const ItemStat& StatOf(const std::vector<ItemStat>& stats, ItemStat::Identifier id) {
    const ItemStat* stat = ItemStat::GetStat(stats, id);
    if (!stat) throw std::runtime_error("no such stat");
    return *stat;
  }
};

TEST_F(GameItemTest, NewItemsStartWithTheirKindsCountsAndIdString) {
  GameItemPtr gun = Item(2);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->stackSizeCurrent(), 0);
  // Three digits hold the template id and the next two the count, or for a gun its upgrades; the
  // last two are 00 in the cases here. Seven units of item 40 give 040, 07, 00.
  EXPECT_EQ(gun->internalID, "0020000");
  GameItemPtr scrap = Item(40);
  ASSERT_NE(scrap, nullptr);
  EXPECT_EQ(scrap->stackSizeCurrent(), 1);
  EXPECT_EQ(scrap->internalID, "0400100");
  GameItemPtr stack = Item(40, 7);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->internalID, "0400700");
  EXPECT_EQ(Item(555), nullptr);
  EXPECT_TRUE(Logged("[Warning]  No item with id16, '555,' found."));
}

TEST_F(GameItemTest, StackedSuppliesShowTheirCountInTheName) {
  // The count is added to the name from two units up; the key at the end shows none even with two.
  EXPECT_EQ(Made(50, 1)->name(), "Bandage Roll");
  EXPECT_EQ(Made(50, 2)->name(), "Bandage Roll [aaaaaa]X 2");
  EXPECT_EQ(Made(40, 3)->name(), "Scrap Metal [aaaaaa]X 3");
  EXPECT_EQ(Made(21, 15)->name(), "Rifle Rounds [aaaaaa]X 15");
  EXPECT_EQ(Made(80, 2)->name(), "Service Key");
}

TEST_F(GameItemTest, JunkIsPricedPerUnitAndGunsWhateverTheirUpgrades) {
  // Four units of scrap at 3 each.
  EXPECT_EQ(Made(40, 4)->itemValue(), 12);
  GameItemPtr gun = Item(13);
  ASSERT_NE(gun, nullptr);
  gun->UpgradeItem();
  EXPECT_EQ(gun->itemValue(), 300);
  // Bandages are not junk, so their price is not multiplied by the count of 3.
  EXPECT_EQ(Made(50, 3)->itemValue(), 8);
}

TEST_F(GameItemTest, UpgradingStopsAtTheMaximum) {
  GameItemPtr gun = Item(11);  // two upgrades
  ASSERT_NE(gun, nullptr);
  gun->UpgradeItem();
  gun->UpgradeItem();
  EXPECT_EQ(gun->internalID, "0110200");
  // A copy, not a reference: it keeps the amounts at two upgrades for comparison after the third,
  // refused one.
  const auto stats = gun->stats();
  gun->UpgradeItem();
  EXPECT_EQ(gun->upgradesBought(), 2);
  EXPECT_EQ(gun->internalID, "0110200");
  EXPECT_FLOAT_EQ(gun->stats()[0].amount, stats[0].amount);
  // DPS 45 × 1.2 = 54; Spread 2.5 × (1 − 0.1) = 2.25.
  EXPECT_FLOAT_EQ(StatOf(gun->stats(), ItemStat::Identifier::DPS).amount, 54.0f);
  // The two steps add up and do not compound: 5% twice takes off 10%, while compounding would give
  // 2.5 × 0.9025, about 2.256.
  EXPECT_FLOAT_EQ(StatOf(gun->stats(), ItemStat::Identifier::Spread).amount, 2.25f);
}

TEST_F(GameItemTest, RefreshStatsStartsAgainFromTheTemplate) {
  GameItemPtr gun = Item(2);
  ASSERT_NE(gun, nullptr);
  gun->UpgradeItem();
  ItemStat* dps = ItemStat::GetStat(gun->stats(), ItemStat::Identifier::DPS);
  ASSERT_NE(dps, nullptr);
  dps->amount = 999;
  gun->RefreshStats();
  // Looked up again and not read through dps, because a refresh may rebuild the vector and leave
  // that pointer dangling. The 999 is gone but the upgrade is kept: 40 × 1.1 = 44.
  EXPECT_FLOAT_EQ(StatOf(gun->stats(), ItemStat::Identifier::DPS).amount, 44.0f);
  // The template itself never changes.
  const ItemStat* templateDps = ItemStat::GetStat(*gun->bItem, ItemStat::Identifier::DPS);
  // If an upgrade wrote to the template, a refresh would start from figures already raised and
  // raise them again.
  ASSERT_NE(templateDps, nullptr);
  EXPECT_FLOAT_EQ(templateDps->amount, 40.0f);
}

TEST_F(GameItemTest, AmmoAndJunkCarryNoStats) {
  EXPECT_TRUE(Made(20, 5)->stats().empty());
  EXPECT_TRUE(Made(40)->stats().empty());
  EXPECT_EQ(Made(50)->stats().size(), 1u);
  EXPECT_EQ(Made(32)->stats().size(), 2u);
}

TEST_F(GameItemTest, GunIconsFollowTheAmmunitionType) {
  const std::pair<int, const char*> cases[] = {{2, "loot - pistol01"},   {12, "loot - smg01"},
                                               {13, "loot - shotgun01"}, {14, "loot - sniper01"},
                                               {15, "loot - rifle02"},   {16, "loot - lmg01"},
                                               {40, "icon - scrap"}};
  for (const auto& [id, icon] : cases) EXPECT_EQ(Made(id)->basicIcon(), icon) << id;
  ASSERT_NE(database->GetItem(12), nullptr);
  // Changing a copy leaves the database entry alone. Only aType differs from gun 12 in the table
  // above, so the move from the smg01 to the pistol01 icon must come from it.
  auto pistolAmmoGun = std::make_shared<BaseItem>(*database->GetItem(12));
  pistolAmmoGun->aType = GunType::Pistol;
  EXPECT_EQ(GameItem::Create(BaseItemPtr(pistolAmmoGun))->basicIcon(), "loot - pistol01");
  EXPECT_TRUE(Logged("Changing to icon for - Pistol"));
}

TEST_F(GameItemTest, ColoursByQualityAndQuestFlag) {
  EXPECT_EQ(GameItem::ColorToHex(Made(62)->color()), "[bf1a1a]");
  EXPECT_EQ(GameItem::ColorToHex(Made(45)->color()), "[ffb200]");
  EXPECT_EQ(GameItem::ColorToRichTextHex(Made(99)->color()), "<#a61f1f>");
  EXPECT_EQ(GameItem::ColorToHex(Made(40)->color()), "[666666]");
  EXPECT_EQ(GameItem::GetQualityFromString("Heirloom"), ItemQuality::Heirloom);
  // Names match only in their exact case; one that does not match gives None and a warning, not a
  // failure.
  EXPECT_EQ(GameItem::GetQualityFromString("heirloom"), ItemQuality::None);
  EXPECT_TRUE(Logged("[Warning] < heirloom > did not match up with a ItemQuality."));
}

TEST_F(GameItemTest, BaseStatTexts) {
  EXPECT_EQ((BaseStat{BaseStatType::Aim, 0}).name(), "Aim");
  EXPECT_EQ((BaseStat{BaseStatType::None, 0}).description(), "No BaseStat assigned.");
  EXPECT_EQ((BaseStat{BaseStatType::Strength, 0}).description(),
            "Increases melee damage.  Also provides bonuses to health and armor.");
  // A number without a text of its own gives an empty description, not the wording used for None.
  EXPECT_EQ((BaseStat{static_cast<BaseStatType>(9), 0}).description(), "");
}

}  // namespace
}  // namespace vorlane::testing
