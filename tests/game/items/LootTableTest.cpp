/*
 * Checks the defaults of a new loot table and the weighted draw of the item manager. The draw is
 * random, so the test counts the results of many draws and compares them with wide margins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/items/LootTable.h"
#include "tests/game/items/ItemTestWorld.h"

namespace vorlane {
namespace {

class LootTableTest : public testing::ItemTestWorld {};

TEST_F(LootTableTest, NewRecordsHoldOneBlankEntryAndTypedAmmunitionRanges) {
  const LootTable t;
  ASSERT_EQ(t.lootTable.size(), 1u);
  EXPECT_EQ(t.lootTable[0].chance, 0);
  EXPECT_EQ(t.lootTable[0].minDropNumber, 1);
  EXPECT_EQ(t.lootTable[0].maxDropNumber, 1);
  EXPECT_EQ(t.ammoCache.pistolCache.type, AmmoType::Pistol);
  EXPECT_EQ(t.ammoCache.rifleCache.type, AmmoType::Rifle);
  EXPECT_EQ(t.ammoCache.shotgunCache.type, AmmoType::Shotgun);
  EXPECT_EQ(t.ammoCache.sniperCache.type, AmmoType::Sniper);
  const RandomLootOption o;
  EXPECT_EQ(o.titleModType, TitleModType::Prefix);
  EXPECT_EQ(o.mainStats.size(), 1u);
}

TEST_F(LootTableTest, ARandomEntryFollowsTheChancesAndMayFindNone) {
  std::vector<LootItem> table(3);
  table[0].name = "Cigarettes";
  table[0].chance = 30;
  table[1].name = "Wristwatch";
  table[1].chance = 0;
  table[2].name = "Scrap Metal";
  table[2].chance = 20;
  int cigarettes = 0, scrap = 0, none = 0;
  // The capture may already hold such warnings, so the later check compares against this starting
  // count.
  const int warnings = log().Count("[Warning] Random LootItem not found.");
  for (int i = 0; i < 1000; ++i) {
    const LootItem* pick = items->GetRandomLootItem(table);
    if (!pick) {
      ++none;
      continue;
    }
    // An entry with chance 0 must not come up, even between two entries that can.
    ASSERT_NE(pick->name, "Wristwatch");
    (pick == &table[0] ? cigarettes : scrap) += 1;
  }
  // 30 %, 20 % and half of the draws past the table.
  EXPECT_NEAR(cigarettes, 300, 60);
  // The margins are over four standard deviations wide: about 13 for 1000 draws at 20 %, so 60
  // rarely fails by luck.
  EXPECT_NEAR(scrap, 200, 60);
  EXPECT_NEAR(none, 500, 70);
  EXPECT_EQ(log().Count("[Warning] Random LootItem not found."), warnings + none);
  EXPECT_EQ(items->GetRandomLootItem({}), nullptr);
}

}  // namespace
}  // namespace vorlane
