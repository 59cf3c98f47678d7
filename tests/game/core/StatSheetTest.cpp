/*
 * Checks how PlayerData turns a weapon's stat list into per-shot figures, and how it takes in
 * ammunition, loads a clip, uses up keys and spends attribute points. Items are built in memory by
 * the fixture's helpers, handed to a new PlayerData, and the outcome is read from its public
 * fields. The weapon tests first set baseStats to a default StatGroup, so the numbers they expect
 * can be worked out from the gun's own stats.
 */
#include <memory>

#include <gtest/gtest.h>

#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class StatSheetTest : public testing::ManagerFixture {
 protected:
  void SetUp() override { LoadMain(); }

  static GameItemPtr Gun(GunType type, std::vector<ItemStat> stats, std::string name = "Test Gun") {
    auto bi = std::make_shared<BaseItem>();
    bi->id16 = 900;
    bi->name = std::move(name);
    bi->type = ItemType::Gun;
    bi->gType = type;
    bi->stats = std::move(stats);
    bi->audibleRange = 8.0f;
    return GameItem::Create(BaseItemPtr(bi));
  }
  static ItemStat Stat(ItemStat::Identifier id, float amount) {
    return ItemStat{id, ItemStat::Modifier::Added, amount};
  }
  static GameItemPtr Ammo(std::string name, int count) {
    auto bi = std::make_shared<BaseItem>();
    bi->id16 = 901;
    bi->name = std::move(name);
    bi->type = ItemType::Ammo;
    bi->stackSizeMax = 99;
    return GameItem::Create(BaseItemPtr(bi), count);
  }
};

using Id = ItemStat::Identifier;

TEST_F(StatSheetTest, APistolsDamagePerShotIsRoundedFromItsBasis) {
  PlayerData pd;
  pd.baseStats = StatGroup();
  pd.SetCurrentWeapon(
      Gun(GunType::Pistol, {Stat(Id::DPS, 12), Stat(Id::Rate, 2.5f), Stat(Id::Force, 5),
                            Stat(Id::Clip, 8), Stat(Id::Reload, 1.5f)}));
  // 12 damage a second over 2.5 shots a second is 4.8 a shot. The basis keeps the fraction, while
  // damagePerShot is the whole number 5.
  EXPECT_FLOAT_EQ(pd.GetBaseDamagePerShot(), 4.8f);
  EXPECT_EQ(pd.damagePerShot, 5);
  EXPECT_EQ(pd.clipSize, 8);
  EXPECT_FLOAT_EQ(pd.lockDistance, Settings::PISTOL_LOCK_DISTANCE);
  EXPECT_TRUE(pd.headShotLocking);
  EXPECT_EQ(pd.bulletIndex, 0);
}

TEST_F(StatSheetTest, AShotgunSplitsDamageForceAndStunOverItsSlugs) {
  PlayerData pd;
  pd.baseStats = StatGroup();
  pd.SetCurrentWeapon(
      Gun(GunType::Shotgun, {Stat(Id::DPS, 30), Stat(Id::Rate, 1), Stat(Id::Force, 12),
                             Stat(Id::Slugs, 6), Stat(Id::Clip, 5)}));
  EXPECT_EQ(pd.slugs, 6);
  // Both figures are per slug: force 12 / 6 = 2, and damage 30 / 1 / 6 = 5.
  EXPECT_FLOAT_EQ(pd.forcePerShot, 2.0f);
  EXPECT_EQ(pd.damagePerShot, 5);
  const float stun = Settings::STUN_STRENGTH_PER_SHOT_BY_TYPE[3];
  // The force that feeds the stun is already the per-slug 2.0, not the gun's 12, and the sum is
  // then divided by the six slugs again.
  EXPECT_FLOAT_EQ(pd.stunPerShot, (stun + Settings::FORCE_TO_STUN_STRENGTH * 2.0f) / 6.0f);
  EXPECT_FLOAT_EQ(pd.minPartialDamage, 1.0f / 9.0f);
  EXPECT_FALSE(pd.headShotLocking);
  EXPECT_FLOAT_EQ(pd.effectiveRange, 2.0f);
}

TEST_F(StatSheetTest, UnarmedTheSheetIsMeleeAndKeepsTheLastAmmunition) {
  PlayerData pd;
  pd.baseStats = StatGroup();
  pd.SetCurrentWeapon(
      Gun(GunType::Shotgun, {Stat(Id::DPS, 30), Stat(Id::Rate, 1), Stat(Id::Slugs, 6)}));
  pd.EquipGun(nullptr);
  EXPECT_TRUE(Logged("Warning: New weapon not set in PlayerData."));
  EXPECT_EQ(pd.currentGunType, GunType::None);
  EXPECT_FLOAT_EQ(pd.lockDistance, Settings::MELEE_LOCK_DISTANCE);
  EXPECT_FALSE(pd.headShotLocking);
  EXPECT_FLOAT_EQ(pd.dps(), static_cast<float>(pd.meleeDamage));
  // Still the shotgun's index. Taking the gun away doesn't put it back to 0, the pistol's.
  EXPECT_EQ(pd.bulletIndex, 2);
}

TEST_F(StatSheetTest, AmmunitionFillsItsPoolUpToCapacity) {
  struct Case {
    int before;
    std::string item;
    int count;
    // What AddAmmo returns: true only when the whole item went in.
    bool fitted;
    int after;
    int left;
  };
  // Loose rounds are split at the capacity of 99: from 98 one of five fits, so four stay on the
  // item and the result is false. A box is worth 15 rounds and is never split: 80 becomes 95, but
  // at 90 it would make 105, so nothing is taken. When everything fits, the item's own count stays
  // as it was.
  for (const Case& c :
       {Case{98, "9mm Rounds", 5, false, 99, 4}, Case{94, "9mm Rounds", 5, true, 99, 5},
        Case{80, "Box of 9mm", 1, true, 95, 1}, Case{90, "Box of 9mm", 1, false, 90, 1}}) {
    SCOPED_TRACE(c.item + " at " + std::to_string(c.before));
    PlayerData pd;
    pd.totalBullets[0] = c.before;
    GameItemPtr ammo = Ammo(c.item, c.count);
    EXPECT_EQ(pd.AddAmmo(GunType::Pistol, ammo), c.fitted);
    EXPECT_EQ(pd.totalBullets[0], c.after);
    EXPECT_EQ(ammo->stackSizeCurrent(), c.left);
  }
}

TEST_F(StatSheetTest, BulletsKeysAndPoints) {
  PlayerData pd;
  pd.baseStats = StatGroup();
  pd.totalBullets[0] = 7;
  pd.clipSize = 12;
  int clip = 0;
  // The reserve of 7 is below the clip size of 12, so it sets the limit. With 30 in reserve, the
  // clip size does.
  pd.LoadBullets(clip);
  EXPECT_EQ(clip, 7);
  pd.totalBullets[0] = 30;
  pd.LoadBullets(clip);
  EXPECT_EQ(clip, 12);

  // The second field is the number of uses: -1 survives being used, 1 is gone after the first, and
  // using a key that isn't held returns false.
  pd.AddKey(Key{"Gate", -1, "", 1, nullptr});
  pd.AddKey(Key{"Door", 1, "", 2, nullptr});
  EXPECT_TRUE(pd.UseKey("Gate"));
  EXPECT_TRUE(pd.HasKey("Gate"));
  EXPECT_TRUE(pd.UseKey("Door"));
  EXPECT_FALSE(pd.HasKey("Door"));
  EXPECT_FALSE(pd.UseKey("Door"));

  pd.attributePoints = 2;
  // Luck can't be bought: the call leaves both points unspent, where Strength costs one.
  pd.SpendAttributePoint(BaseStatType::Luck);
  EXPECT_EQ(pd.attributePoints, 2);
  pd.SpendAttributePoint(BaseStatType::Strength);
  EXPECT_EQ(pd.attributePoints, 1);
  EXPECT_EQ(pd.strength(), 1);
  EXPECT_FLOAT_EQ(pd.secondsToStartRegen, 9.0f);
}

}  // namespace
}  // namespace vorlane
