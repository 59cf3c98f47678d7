#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/LootWindow.h"
#include "game/world/LootContainer.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int GUN = 10;
constexpr int SCRAP_METAL = 40;  // junk, stacks of 10
constexpr int WRISTWATCH = 41;
constexpr int SERVICE_KEY = 80;
constexpr int PISTOL_ROUNDS = 20;

std::string Id(int base, int count) {
  return GameItem::Create(base, count)->internalID;
}

class LootContainerTest : public testing::WorldObjectFixture {
 protected:
  LootContainer* Container(const std::string& name, float x, bool generateAmmo = false) {
    return Usable<LootContainer>(name, Vec3(x, 0.0f, 3.0f),
                                 [&](LootContainer& c) { c.generateAmmo = generateAmmo; });
  }
  static std::string Stored(const std::string& own) { return "00@" + own; }
  // The container's own part of its state string.
  static std::string Own(const LootContainer& c) {
    const std::string s = c.state();
    const size_t at = s.find('@');
    return s.substr(at + 1, s.find('^') - at - 1);
  }
  ItemManager& items() { return *ItemManager::instance(); }
  // Every inventory slot but the last holds a gun, the last `last`.
  void FillInventory(const std::string& last) {
    std::vector<std::string> ids(Settings::defaultInventorySize - 1, GameItem::Create(GUN)->internalID);
    ids.push_back(last);
    ItemManager::Init(ids, "", {0, 0, 0}, {}, Settings::defaultInventorySize, &player());
  }
};

TEST_F(LootContainerTest, RestoresItsContentsSkippingEmptyAndBlankIds) {
  struct Case {
    std::string own;
    bool generateAmmo;
    bool lootable;
    size_t items;
  };
  const Case cases[] = {
      {"0", true, true, 0},    // may still gain ammunition at its first opening
      {"0", false, false, 0},  // nothing to take
      {"1", true, false, 0},   // opened and emptied
      {"1" + Id(SCRAP_METAL, 4) + "||0|0001000|" + Id(SERVICE_KEY, 2), false, true, 2},
      {"0bad|" + Id(WRISTWATCH, 1), false, true, 1},
  };
  float x = -20.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    x += 4.0f;
    LootContainer* lc = Container("Box" + std::to_string(static_cast<int>(x)), x, c.generateAmmo);
    Restore(*lc, Stored(c.own));
    EXPECT_EQ(lc->lootable(), c.lootable);
    EXPECT_EQ(lc->isActive(), c.lootable);
    EXPECT_EQ(lc->loot().size(), c.items);
  }
}

TEST_F(LootContainerTest, FullInventoryKeepsTheRestInTheContainerAcrossASave) {
  FillInventory(Id(SCRAP_METAL, 7));
  LootContainer* lc = Container("Cabinet", 0.0f);
  Restore(*lc, Stored("0" + Id(SCRAP_METAL, 6) + "|" + Id(WRISTWATCH, 1) + "|" +
                      Id(SERVICE_KEY, 2)));
  ASSERT_EQ(lc->loot().size(), 3u);
  lc->OnInteract();
  RunFor(0.5f);
  ASSERT_EQ(items().currentLootableItem(), lc);
  // The window, the item manager and the container work on one list.
  ASSERT_TRUE(ui().lootWindow->open());
  EXPECT_EQ(&ui().lootWindow->loot(), &lc->loot());
  EXPECT_EQ(&items().lootContent(), &lc->loot());

  // The scrap tops up the stack to 10 and keeps its rest; the watch finds no slot.
  const GameItemPtr scrap = lc->loot()[0];
  EXPECT_FALSE(items().LootItem(0, scrap));
  EXPECT_EQ(scrap->stackSizeCurrent(), 3);
  EXPECT_FALSE(items().LootItem(1, lc->loot()[1]));
  // The key joins the keys, never the inventory, and its row goes.
  EXPECT_TRUE(items().LootItem(2, lc->loot()[2]));
  EXPECT_TRUE(hub().record.HasKey(GameItem::Create(SERVICE_KEY)->name()));
  ASSERT_EQ(lc->loot().size(), 2u);
  EXPECT_EQ(Own(*lc), "1" + Id(SCRAP_METAL, 3) + "|" + Id(WRISTWATCH, 1));

  items().OnLootWindowClose();
  EXPECT_FALSE(ui().lootWindow->open());
  EXPECT_EQ(items().currentLootableItem(), nullptr);

  // What the area keeps is what the container holds again when the area comes back.
  const std::string saved = lc->state();
  LootContainer* again = Container("CabinetAgain", 6.0f);
  Restore(*again, saved);
  ASSERT_EQ(again->loot().size(), 2u);
  EXPECT_EQ(again->loot()[0]->internalID, Id(SCRAP_METAL, 3));
  EXPECT_TRUE(again->hasOpened);
  EXPECT_TRUE(again->lootable());
}

TEST_F(LootContainerTest, TakingTheLastItemEmptiesAndDisablesTheContainer) {
  LootContainer* lc = Container("Drawer", 0.0f);
  Restore(*lc, Stored("0" + Id(WRISTWATCH, 1)));
  lc->OnInteract();
  RunFor(0.2f);
  EXPECT_TRUE(items().LootItem(0, lc->loot()[0]));
  EXPECT_FALSE(items().LootCheck());
  EXPECT_FALSE(lc->lootable());
  EXPECT_FALSE(lc->isActive());
  EXPECT_EQ(Own(*lc), "1");
}

TEST_F(LootContainerTest, AmmunitionIsRolledOnceOnASparseFirstOpeningAndSaved) {
  items().ammoTable.ammoDropChance = 0.0f;
  items().ammoTable.Init();
  items().ammoTable.pistolCache = {AmmoType::Pistol, 5, 5};
  items().ammoTable.rifleCache = {AmmoType::Rifle, 5, 5};
  items().ammoTable.shotgunCache = {AmmoType::Shotgun, 5, 5};
  items().ammoTable.sniperCache = {AmmoType::Sniper, 5, 5};
  LootContainer* lc = Container("Locker", 0.0f, true);
  const std::string four = Id(WRISTWATCH, 1) + "|" + Id(WRISTWATCH, 1) + "|" +
                           Id(WRISTWATCH, 1) + "|" + Id(WRISTWATCH, 1);
  Restore(*lc, Stored("0" + four));
  // Four items: no roll, and the container stays unopened.
  items().LootRequest(*lc);
  EXPECT_EQ(lc->loot().size(), 4u);
  EXPECT_FALSE(lc->hasOpened);
  ASSERT_TRUE(items().LootItem(0, lc->loot()[0]));
  items().OnLootWindowClose();

  items().LootRequest(*lc);
  ASSERT_EQ(lc->loot().size(), 4u);
  const GameItemPtr ammo = lc->loot().back();
  EXPECT_EQ(ammo->type(), ItemType::Ammo);
  EXPECT_EQ(ammo->stackSizeCurrent(), 5);
  // The roll is kept even though nothing was taken this time.
  EXPECT_EQ(Own(*lc).substr(0, 1), "1");
  EXPECT_NE(Own(*lc).find(ammo->internalID), std::string::npos);
  items().OnLootWindowClose();
  items().LootRequest(*lc);
  EXPECT_EQ(lc->loot().size(), 4u);
}

TEST_F(LootContainerTest, AnEmptyContainerThatRollsNoAmmunitionIsDoneOnceLooked) {
  // A draw in [0, 1] never reaches the chance.
  items().ammoTable.ammoDropChance = 1.5f;
  LootContainer* lc = Container("Bin", 0.0f, true);
  Restore(*lc, Stored("0"));
  ASSERT_TRUE(lc->lootable());
  lc->OnInteract();
  RunFor(0.2f);
  EXPECT_TRUE(lc->loot().empty());
  EXPECT_FALSE(items().LootCheck());
  EXPECT_FALSE(lc->lootable());
  EXPECT_FALSE(lc->isActive());
  EXPECT_EQ(Own(*lc), "1");
}

TEST_F(LootContainerTest, AmmunitionKindFollowsTheRoundsFired) {
  items().ammoTable.Init();
  items().ammoTable.pistolCache = {AmmoType::Pistol, 3, 6};
  EXPECT_EQ(items().getAmmoIdByType(AmmoType::Pistol), PISTOL_ROUNDS);
  // Only pistol rounds fired: pistol ammunition 40 % of the time, none otherwise.
  int pistol = 0, none = 0;
  for (int i = 0; i < 400; ++i) {
    GameItemPtr a = items().CreateAmmo({30, 0, 0, 0});
    if (!a) {
      ++none;
      continue;
    }
    ASSERT_EQ(a->baseItemID(), PISTOL_ROUNDS);
    EXPECT_GE(a->stackSizeCurrent(), 3);
    EXPECT_LT(a->stackSizeCurrent(), 6);
    ++pistol;
  }
  EXPECT_GT(pistol, 100);
  EXPECT_GT(none, 180);
}

TEST_F(LootContainerTest, TheAmmunitionDrawSharesFollowTheRoundsFired) {
  items().ammoTable.Init();
  const int pistol = items().getAmmoIdByType(AmmoType::Pistol);
  const int rifle = items().getAmmoIdByType(AmmoType::Rifle);
  const int shotgun = items().getAmmoIdByType(AmmoType::Shotgun);
  const int sniper = items().getAmmoIdByType(AmmoType::Sniper);
  struct Case {
    std::array<int, 4> fired;  // pistol, rifle, shotgun, sniper
    std::map<int, double> share;  // base id (-1: none) -> expected share
  };
  const Case cases[] = {
      // Nothing fired: even over the four kinds.
      {{0, 0, 0, 0}, {{pistol, 0.25}, {rifle, 0.25}, {shotgun, 0.25}, {sniper, 0.25}}},
      // The second weight picks shotgun shells although it counts rifle rounds.
      {{30, 10, 0, 0}, {{pistol, 0.3}, {shotgun, 0.1}, {-1, 0.6}}},
  };
  constexpr int DRAWS = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fired[0] * 100 + c.fired[1]);
    std::map<int, int> seen;
    for (int i = 0; i < DRAWS; ++i) {
      GameItemPtr a = items().CreateAmmo(c.fired);
      ++seen[a ? a->baseItemID() : -1];
    }
    for (const auto& [id, n] : seen) EXPECT_TRUE(c.share.count(id)) << id;
    for (const auto& [id, share] : c.share) EXPECT_NEAR(seen[id] / double(DRAWS), share, 0.04) << id;
  }
}

}  // namespace
}  // namespace vorlane
