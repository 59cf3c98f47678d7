/*
 * Pins down the item id string: three characters for the template, then two counts of two
 * characters each. Writing pads the numbers, the lenient readers pick out single fields, and
 * FromId is strict, giving either a complete item or a log line and null. The template's type
 * decides whether the first count is a stack or a number of upgrades, so the fixture tests need
 * the database, while the plain ones call static functions alone.
 */
#include <gtest/gtest.h>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

struct WriteCase {
  int baseId, first, second;
  const char* expected;
};

TEST(ItemIdStringWrite, FieldsArePaddedAsSaved) {
  // Base 7 with count 1 becomes 007, 01 and 00. A count of -1 already fills its two characters. A
  // count of 100 is not cut, so the result grows to eight characters, a length that FromId
  // refuses.
  const WriteCase cases[] = {
      {7, 1, 0, "0070100"},  {42, 12, 0, "0421200"}, {315, 0, 0, "3150000"},
      {0, 5, 0, ""},         {9, -1, 0, "009-100"},  {99, 3, 0, "0990300"},
      {12, 5, 7, "0120507"}, {1, 0, -1, "001000-1"}, {5, 100, 0, "00510000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameItem::CreateInternalId(c.baseId, c.first, c.second), c.expected)
        << c.baseId << "/" << c.first << "/" << c.second;
}

TEST(ItemIdStringRead, LenientReadersNeverReadPastTheEnd) {
  EXPECT_EQ(GameItem::GetBaseIdFromInternalId(""), 0);
  // Two characters are too few for the three-character template field, so the reader gives 0 and
  // not 7.
  EXPECT_EQ(GameItem::GetBaseIdFromInternalId("07"), 0);
  EXPECT_EQ(GameItem::GetBaseIdFromInternalId("0070100"), 7);
  EXPECT_EQ(GameItem::GetStackSizeFromInternalID(""), 0);
  EXPECT_EQ(GameItem::GetStackSizeFromInternalID("007"), 0);
  // Half a count field is still read: the single character left after the template gives 1.
  EXPECT_EQ(GameItem::GetStackSizeFromInternalID("0071"), 1);
  EXPECT_EQ(GameItem::GetNumberOfUpgradesFromInternalId("009-100"), -1);
  EXPECT_EQ(GameItem::GetNumberOfUpgradesFromInternalId("00"), 0);
}

TEST(ItemIdStringRead, RemoveZeros) {
  // Leading zeros go and the rest is read as a number, with 0 for text that is not one.
  const std::pair<const char*, int> cases[] = {{"00", 0},  {"000", 0}, {"0", 0},  {"07", 7},
                                               {"-1", -1}, {"12", 12}, {"x1", 0}, {"042", 42}};
  for (const auto& [text, value] : cases) EXPECT_EQ(GameItem::RemoveZeros(text), value) << text;
}

class ItemIdStringTest : public ItemTestWorld {};

TEST_F(ItemIdStringTest, BaseIdOfAThousandWarnsAndKeepsOnlyTheCounts) {
  // A thousand does not fit three digits, so the template part is left out and only the counts 01
  // and 00 remain.
  EXPECT_EQ(GameItem::CreateInternalId(1000, 1), "0100");
  EXPECT_TRUE(Logged("[Warning]  WTF - there isn't supposed to be 1000 items. "));
}

// Every kind, through its id string and back.
TEST_F(ItemIdStringTest, RoundTripsKeepBaseIdCountsAndUpgrades) {
  struct Case {
    const char* id;
    int baseId;
    ItemType type;
    int stack;
    int upgrades;
  };
  // The first count lands in exactly one of the two last columns: 0100200 is a gun with 2
  // upgrades, 0500300 a stack of 3. Only a key may carry -1, which is kept as its stack.
  const Case cases[] = {
      {"0020000", 2, ItemType::Gun, 0, 0},        {"0100200", 10, ItemType::Gun, 0, 2},
      {"0130300", 13, ItemType::Gun, 0, 3},       {"0400700", 40, ItemType::Junk, 7, 0},
      {"0401000", 40, ItemType::Junk, 10, 0},     {"0500300", 50, ItemType::Consumable, 3, 0},
      {"0300100", 30, ItemType::Equipment, 1, 0}, {"0211500", 21, ItemType::Ammo, 15, 0},
      {"0600100", 60, ItemType::Quest, 1, 0},     {"0800200", 80, ItemType::Key, 2, 0},
      {"083-100", 83, ItemType::Key, -1, 0},      {"0450100", 45, ItemType::Junk, 1, 0},
  };
  for (const Case& c : cases) {
    GameItemPtr item = GameItem::FromId(c.id);
    ASSERT_TRUE(item) << c.id;
    EXPECT_EQ(item->baseItemID(), c.baseId) << c.id;
    EXPECT_EQ(item->type(), c.type) << c.id;
    EXPECT_EQ(item->stackSizeCurrent(), c.stack) << c.id;
    EXPECT_EQ(item->upgradesBought(), c.upgrades) << c.id;
    // Counts within range must leave the string exactly as it was given.
    EXPECT_EQ(item->internalID, c.id) << c.id;
  }
}

TEST_F(ItemIdStringTest, QualityAndQuestFlagComeFromTheTemplate) {
  EXPECT_EQ(GameItem::FromId("0990000")->quality, ItemQuality::Quality);
  EXPECT_EQ(GameItem::FromId("0460100")->quality, ItemQuality::Heirloom);
  EXPECT_TRUE(GameItem::FromId("0620100")->isQuestItem());
  EXPECT_FALSE(GameItem::FromId("0400100")->isQuestItem());
}

TEST_F(ItemIdStringTest, OneStringReadsAsStackForJunkAndAsUpgradesForAGun) {
  GameItemPtr junk = GameItem::FromId("0400500");
  EXPECT_EQ(junk->stackSizeCurrent(), 5);
  EXPECT_EQ(junk->upgradesBought(), 0);
  GameItemPtr gun = GameItem::FromId("0020300");
  EXPECT_EQ(gun->upgradesBought(), 3);
  EXPECT_EQ(gun->stackSizeCurrent(), 0);
}

TEST_F(ItemIdStringTest, AnUpgradedGunShowsTheSameStatsAsAfterRebuilding) {
  GameItemPtr gun = Item(2);
  gun->UpgradeItem();
  gun->UpgradeItem();
  // Each upgrade also rewrites the id string, which is all that the rebuilt gun has to go by.
  EXPECT_EQ(gun->internalID, "0020200");
  GameItemPtr rebuilt = GameItem::FromId(gun->internalID);
  ASSERT_EQ(rebuilt->stats().size(), gun->stats().size());
  // Compared by index, so rebuilding has to keep the order of the stats as well as their amounts.
  for (size_t i = 0; i < gun->stats().size(); ++i)
    EXPECT_FLOAT_EQ(rebuilt->stats()[i].amount, gun->stats()[i].amount) << i;
  // DPS 40 with two 10 % upgrades, Clip 8 + 2, Reload 1.6 shortened by 10 %.
  EXPECT_FLOAT_EQ(ItemStat::GetStat(gun->stats(), ItemStat::Identifier::DPS)->amount, 48.0f);
  EXPECT_FLOAT_EQ(ItemStat::GetStat(gun->stats(), ItemStat::Identifier::Clip)->amount, 10.0f);
  EXPECT_FLOAT_EQ(ItemStat::GetStat(gun->stats(), ItemStat::Identifier::Reload)->amount, 1.44f);
}

TEST_F(ItemIdStringTest, BadStringsGiveALogLineAndNoItem) {
  // The cases run from wrong length through unknown template and unreadable fields to empty
  // stacks. A count of -1 is readable, so junk with it fails for holding no units, whereas -2 is
  // malformed. A first count of 00 is refused for junk and keys but is fine for a gun, where it
  // means no upgrades.
  const std::pair<const char*, const char*> cases[] = {
      {"", "is not seven characters"},      {"0", "is not seven characters"},
      {"00701", "is not seven characters"}, {"00701000", "is not seven characters"},
      {"0000000", "names no item"},         {"9990100", "names no item template"},
      {"abc0100", "is malformed"},          {"04x0100", "is malformed"},
      {"040ab00", "is malformed"},          {"040-200", "is malformed"},
      {"04001 0", "is malformed"},          {"0400000", "holds no units"},
      {"040-100", "holds no units"},        {"0800000", "holds no units"},
  };
  for (const auto& [id, why] : cases) {
    log().ClearCaptured();
    EXPECT_EQ(GameItem::FromId(id), nullptr) << id;
    EXPECT_TRUE(Logged(why)) << id << " should log: " << why;
  }
}

TEST_F(ItemIdStringTest, CountsBeyondTheTemplateAreBroughtInRange) {
  // A gun with -1 or 9 upgrades would index past the three upgrade prices.
  GameItemPtr gun = GameItem::FromId("002-100");
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->upgradesBought(), 0);
  EXPECT_EQ(gun->internalID, "0020000");
  // Nine upgrades are cut to the limit of three, and the id string is rewritten to match.
  gun = GameItem::FromId("0020900");
  EXPECT_EQ(gun->upgradesBought(), 3);
  EXPECT_EQ(gun->internalID, "0020300");
  // Scrap Metal stacks to 10.
  GameItemPtr scrap = GameItem::FromId("0404000");
  // Of the 40 units asked for, only the 10 that fit one stack remain.
  EXPECT_EQ(scrap->stackSizeCurrent(), 10);
  EXPECT_EQ(scrap->internalID, "0401000");
  EXPECT_TRUE(Logged("holds a count"));
}

TEST_F(ItemIdStringTest, ASecondCountIsReadAsNoneSoAGunNeverStacks) {
  struct Case {
    const char* id;
    const char* readAs;
  };
  // The last two characters are read as 00, whatever the type: 0130305 keeps its 3 upgrades and
  // loses the 5.
  for (const Case& c : {Case{"0130305", "0130300"}, Case{"0400301", "0400300"}}) {
    GameItemPtr item = GameItem::FromId(c.id);
    ASSERT_TRUE(item) << c.id;
    EXPECT_EQ(item->internalID, c.readAs);
  }
  // Dropped on a plain gun of its template, neither gun's upgrades change.
  InitInventory({"0130000"});
  GameItemPtr upgraded = GameItem::FromId("0130305");
  ASSERT_TRUE(upgraded);
  // Getting the same gun back means the drop was refused. Had the 05 counted as a stack, the two
  // guns could have been merged and their counts shifted.
  EXPECT_EQ(items->AddItemToInventorySlot(upgraded, 0), upgraded);
  EXPECT_EQ(upgraded->upgradesBought(), 3);
  EXPECT_EQ(upgraded->internalID, "0130300");
  ASSERT_TRUE(items->GetInventoryItem(0));
  EXPECT_EQ(items->GetInventoryItem(0)->upgradesBought(), 0);
}

}  // namespace
}  // namespace vorlane::testing
