/*
 * Pins the numbers that the character formulas give for chosen attribute points. StatGroup takes
 * its points in the order aim, movement, strength, and its getters turn them into speeds, chances,
 * damage and cooldowns, some of them by gun type. Most checks build a group, call one getter and
 * compare with a tolerance, so a change of balance shows up here as a changed number. The last
 * test covers adding, copying and resetting points.
 */
#include <gtest/gtest.h>

#include "game/items/StatGroup.h"
#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

class StatGroupTest : public ItemTestWorld {};

TEST_F(StatGroupTest, MovementSpeedHasDiminishingReturns) {
  // The first point adds 0.06 and each further one 0.9 times the one before: 1.8 + 0.06 + 0.054 =
  // 1.914 for two points. Five points add 0.245706 in all.
  const std::pair<int, float> cases[] = {{0, 1.8f}, {1, 1.86f}, {2, 1.914f}, {5, 2.045706f}};
  for (const auto& [points, speed] : cases)
    EXPECT_NEAR(StatGroup(0, points, 0).GetMovementSpeed(), speed, 1e-5f) << points;
  EXPECT_TRUE(
      Logged("Diminishing returns bonus... num points: 2 initial bonus: 0.06 ... final bonus: "));
}

TEST_F(StatGroupTest, StrengthFormulas) {
  struct Case {
    int strength, armor, health, melee;
    float knockback;
  };
  // Per point, health rises by 5 from 100, melee damage by 2 from 35, and the knockback cooldown
  // falls by 0.0319 from 2.9. At 5 points that gives 125, 45 and 2.7405. Armor rises faster than
  // in proportion.
  const Case cases[] = {{0, 0, 100, 35, 2.9f},
                        {1, 1, 105, 37, 2.8681f},
                        {2, 4, 110, 39, 2.8362f},
                        {3, 10, 115, 41, 2.8043f},
                        {5, 37, 125, 45, 2.7405f}};
  for (const Case& c : cases) {
    StatGroup g(0, 0, c.strength);
    EXPECT_EQ(g.armor(), c.armor) << c.strength;
    EXPECT_EQ(g.GetMaxHealth(), c.health) << c.strength;
    EXPECT_EQ(g.MeleeDamage(), c.melee) << c.strength;
    EXPECT_NEAR(g.GetMeleeKnockbackCooldown(), c.knockback, 1e-5f) << c.strength;
  }
}

TEST_F(StatGroupTest, AimFormulas) {
  EXPECT_NEAR(StatGroup(0, 0, 0).GetCrit(GunType::Pistol), 0.250175f, 1e-6f);
  EXPECT_NEAR(StatGroup(5, 0, 0).GetCrit(GunType::LMG), 0.3306f, 1e-6f);
  EXPECT_FLOAT_EQ(StatGroup(2, 0, 0).GetLockOnAngle(GunType::None), 92.0f);
  EXPECT_FLOAT_EQ(StatGroup(2, 0, 0).GetLockOnAngle(GunType::Pistol), 20.5f);
  EXPECT_NEAR(StatGroup(5, 0, 0).GetHeadShotLockTime(GunType::Sniper), 0.98f, 1e-5f);
  EXPECT_NEAR(StatGroup(5, 0, 0).GetTargetLockAssist(), 0.78f, 1e-5f);
  EXPECT_NEAR(StatGroup(20, 0, 0).GetTargetLockAssist(), 0.9f, 1e-5f);
}

TEST_F(StatGroupTest, MovementAndGunTypeFormulas) {
  StatGroup g(0, 5, 4);
  EXPECT_NEAR(g.GetTurningSpeed(GunType::Shotgun), 18.1f, 1e-5f);
  EXPECT_NEAR(g.GetAcceleration(GunType::Pistol), 10.5f, 1e-5f);
  EXPECT_NEAR(StatGroup(0, 10, 0).GetAcceleration(GunType::None), 11.25f, 1e-5f);
  EXPECT_NEAR(g.GetEvasion(), 0.05f, 1e-6f);
  // The sum keeps the two shares apart: 0.05 for 5 points of movement and 0.3 for 4 points of
  // strength.
  EXPECT_NEAR(g.GetMovementReductionBonus(), 0.05f + 0.3f, 1e-6f);
  // At the rate of 0.3 for 4 points, 20 points would give 1.5, so this shows that the bonus does
  // not keep growing in proportion.
  EXPECT_NEAR(StatGroup(0, 0, 20).GetMovementReductionBonusFromStrength(), 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(g.GetCritDamage(GunType::AutoRifle), 2.65f);
  EXPECT_EQ(g.DamageLow(100, GunType::Pistol), 35);
  EXPECT_EQ(g.DamageLow(9, GunType::Sniper), 1);
}

TEST_F(StatGroupTest, MeleeCooldownIsHalvedAtEveryUsualStrength) {
  // The expected values are after the halving: 1.25 from 2.5 and 1.9 from 3.8.
  EXPECT_FLOAT_EQ(StatGroup(0, 0, 3).GetMeleeCooldown(GunType::Pistol), 1.25f);
  EXPECT_FLOAT_EQ(StatGroup(0, 0, 0).GetMeleeCooldown(GunType::LMG), 1.9f);
  EXPECT_TRUE(Logged("$N- current strength: 0"));
}

TEST_F(StatGroupTest, StatusEffectsByGunTypeAndAim) {
  auto shotgun = StatGroup(2, 0, 0).GetStatusEffects(GunType::Shotgun);
  // The size is asserted first because the lines below index the list; the order of the effects is
  // part of what is checked.
  ASSERT_EQ(shotgun.size(), 2u);
  EXPECT_EQ(shotgun[0].type, StatusEffectType::Death);
  EXPECT_NEAR(shotgun[0].chance, 0.048f, 1e-6f);
  EXPECT_FLOAT_EQ(shotgun[0].duration, 5);
  EXPECT_EQ(shotgun[1].type, StatusEffectType::Crawler);
  EXPECT_NEAR(shotgun[1].chance, 0.072f, 1e-6f);
  EXPECT_FLOAT_EQ(shotgun[1].strength, 1);

  auto lmg = StatGroup(0, 0, 0).GetStatusEffects(GunType::LMG);
  ASSERT_EQ(lmg.size(), 3u);
  EXPECT_FLOAT_EQ(lmg[0].chance, 0.08f);
  EXPECT_FLOAT_EQ(lmg[1].strength, 9);
  EXPECT_EQ(lmg[2].type, StatusEffectType::Bleeding);
  EXPECT_FLOAT_EQ(lmg[2].chance, 0.07f);
  EXPECT_FLOAT_EQ(lmg[2].strength, 15);
  EXPECT_FLOAT_EQ(lmg[2].duration, 10);
  // Without a gun there are no effects, however much aim there is.
  EXPECT_TRUE(StatGroup(3, 0, 0).GetStatusEffects(GunType::None).empty());
}

TEST_F(StatGroupTest, PointsAreAddedResetAndCounted) {
  StatGroup g;
  EXPECT_TRUE(g.AddAttribute(BaseStatType::Aim));
  EXPECT_TRUE(g.AddAttribute(BaseStatType::Strength));
  EXPECT_TRUE(g.AddAttribute(BaseStatType::Strength));
  // The Luck point is accepted, but it shows up neither in aim nor in strength.
  EXPECT_TRUE(g.AddAttribute(BaseStatType::Luck));
  EXPECT_EQ(g.aim(), 1);
  EXPECT_EQ(g.strength(), 2);
  StatGroup copy(g);
  // Four points were added and 3 come back: one of aim and two of strength. The Luck point is not
  // counted.
  EXPECT_EQ(g.ResetAttributes(), 3);
  EXPECT_EQ(g.strength(), 0);
  // The copy was made before the reset and keeps its points, so the two groups share no state.
  EXPECT_EQ(copy.strength(), 2);
  // Level n costs n points, so level 4 has taken 1 + 2 + 3 + 4 = 10. A negative level counts as
  // nothing spent.
  EXPECT_EQ(StatGroup::GetTotalPointsSpentAtLevel(4), 10);
  EXPECT_EQ(StatGroup::GetTotalPointsSpentAtLevel(-2), 0);
  EXPECT_EQ(g.GetPointsToNextLevel(BaseStatType::Aim), 1);
}

}  // namespace
}  // namespace vorlane::testing
