/*
 * Checks a shot from its random draws to what it strikes. A scripted random source feeds known
 * values to the gun, so damage, critical hits, rolled effects and slug spread can be compared with
 * results worked out by hand. Later tests place boxes along the line of fire, step the world, pull
 * the trigger and read the hit counts from the boxes. The number and order of draws are part of
 * what is tested: a draw added or dropped in the gun code shifts the later ones. EndScript hands
 * the random source back after each scripted part.
 */
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "game/combat/SimpleBullet.h"
#include "game/world/BreakableItem.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using ShotTest = testing::GunFixture;

// The stat sheet values a roll reads, fixed for the tables below.
void SetRollStats(PlayerData& pd) {
  // With these values a plain hit starts from 5 and a critical one from 5 × 3 = 15, and the last
  // draw is taken off either.
  pd.damagePerShot = 5;
  pd.damageLow = 1;
  pd.critDamage = 3.0f;
  pd.crit = 0.3f;
  pd.forcePerShot = 2.0f;
  pd.stunPerShot = 4.0f;
  pd.stunPerCrit = 7.0f;
}

// The first draw decides the critical hit, which happens at or below the chance of 0.3; the second
// lowers the damage. A critical result is rounded up, a plain one is not. A head shot is always
// critical and skips the first draw, so its single value goes to the damage.
TEST_F(ShotTest, DamageRollsFollowTheirDrawsInOrder) {
  Equip(OLD_HEATER, 30);
  SetRollStats(pd());
  struct Case {
    bool headShot;
    std::vector<float> draws;  // r1 (not for a head shot), then r2
    bool crit;
    float damage;
  };
  const Case cases[] = {
      {false, {0.9f, 0.4f}, false, 4.6f},   // unrounded: 5 - 0.4
      {false, {0.31f, 0.0f}, false, 5.0f},  // just above the chance
      {false, {0.3f, 0.5f}, true, 15.0f},   // at the chance: ceil(15 - 0.5)
      {false, {0.1f, 1.0f}, true, 14.0f},   // ceil(15 - 1)
      {true, {0.7f}, true, 15.0f},          // no r1: ceil(15 - 0.7)
  };
  for (const Case& c : cases) {
    random().Script(c.draws);
    EXPECT_EQ(gm().CalculateDamage(c.headShot), c.crit) << c.draws[0];
    EXPECT_FLOAT_EQ(gm().damageDone(), c.damage) << c.draws[0];
    // Nothing left and nothing overdrawn together prove that the roll used exactly as many draws
    // as the case lists.
    EXPECT_EQ(random().scriptedLeft(), 0u);
    EXPECT_EQ(random().overdrawn(), 0);
  }
  random().EndScript();
}

// A record starts with damage and stun, then at most one effect from the gun's list. Effects are
// rolled in list order, one draw each, until one succeeds: 0.9 misses the bleeding chance of 0.05,
// then 0.01 is within the crawler's 0.07. If 0.01 comes first, bleeding is added and the crawler
// is not rolled, which is why that case has three draws.
TEST_F(ShotTest, TheHitRecordHoldsDamageAndStunWithAtMostOneRolledEffect) {
  Equip(OLD_HEATER, 30);
  SetRollStats(pd());
  const StatusEffect bleed = StatusEffect::Make(StatusEffectType::Bleeding, 0.05f, 10.0f, 15.0f);
  const StatusEffect crawl = StatusEffect::Make(StatusEffectType::Crawler, 0.07f, 0.0f, 1.0f);
  pd().statusEffects = {bleed, crawl};
  gm().InitGun();  // the gun takes the sheet's effects at set-up
  ASSERT_EQ(gm().statusEffects().size(), 2u);
  struct Case {
    std::vector<float> draws;  // r1, r2, then one per effect rolled
    bool crit;
    StatusEffectType added;
  };
  const Case cases[] = {
      {{0.9f, 0.5f, 0.9f, 0.01f}, false, StatusEffectType::Crawler},  // only the second
      {{0.9f, 0.5f, 0.01f}, false, StatusEffectType::Bleeding},       // the first stops it
      {{0.1f, 0.5f, 0.9f, 0.9f}, true, StatusEffectType::None},
  };
  const engine::Vec3 force(0.0f, 0.0f, 2.0f);
  for (const Case& c : cases) {
    random().Script(c.draws);
    HitEffectInfoPtr info = gm().BuildHitRecord(false, force);
    EXPECT_EQ(random().scriptedLeft(), 0u);
    EXPECT_EQ(random().overdrawn(), 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->criticalHit, c.crit);
    EXPECT_FALSE(info->headShot);
    EXPECT_EQ(info->gunType, GunType::Pistol);
    // A critical hit pushes 2.5 times as hard, so the force of 2 along z becomes 5.
    EXPECT_EQ(info->force, c.crit ? force * 2.5f : force);
    const auto& e = info->effects();
    ASSERT_EQ(e.size(), c.added == StatusEffectType::None ? 2u : 3u);
    EXPECT_EQ(e[0].type, StatusEffectType::Damage);
    EXPECT_FLOAT_EQ(e[0].strength, gm().damageDone());
    EXPECT_EQ(e[1].type, StatusEffectType::Stunned);
    EXPECT_FLOAT_EQ(e[1].duration, 8.0f);
    EXPECT_FLOAT_EQ(e[1].strength, c.crit ? 7.0f : 4.0f);
    if (e.size() == 3) {
      EXPECT_EQ(e[2].type, c.added);
      EXPECT_EQ(e[2].chance, 0.0f);  // a copy, not the gun's entry
    }
    // Gives up ownership of the record, so info and the effects read through it must not be used
    // after this.
    Health::RecycleHitEffectInfo(std::move(info));
  }
  random().EndScript();
}

// The boxes are 2 deep and stand in line, so the ray meets them in order: a trigger, a body on a
// layer outside the mask, then two solid ones. The first two must be passed through, and the first
// solid body must stop the shot before the second.
TEST_F(ShotTest, ARayShotStrikesTheFirstSolidBodyOnTheMask) {
  Equip(OLD_HEATER, 30);
  engine::Transform& muzzle = *gm().spawnPoint();
  const engine::Vec3 from = muzzle.position();
  const engine::Vec3 dir = ShotDirection();
  engine::GameObject* trigger = Box("Trigger", from + dir * 2.0f, engine::Vec3(2.0f));
  trigger->GetComponent<engine::BoxCollider>()->isTrigger = true;
  trigger->AddComponent<BreakableItem>();
  engine::GameObject* offMask = Box("Player side", from + dir * 3.0f, engine::Vec3(2.0f), "Player");
  offMask->AddComponent<BreakableItem>();
  engine::GameObject* first = Box("First", from + dir * 5.0f, engine::Vec3(2.0f), "Props");
  first->AddComponent<BreakableItem>();
  engine::GameObject* second = Box("Second", from + dir * 8.0f, engine::Vec3(2.0f), "Props");
  second->AddComponent<BreakableItem>();
  Step(1, 0.02f);
  random().Script({0.0f, 0.0f});  // no spread
  ASSERT_TRUE(gm().PullTrigger());
  random().EndScript();
  EXPECT_EQ(trigger->GetComponent<BreakableItem>()->hits(), 0);
  EXPECT_EQ(offMask->GetComponent<BreakableItem>()->hits(), 0);
  EXPECT_EQ(first->GetComponent<BreakableItem>()->hits(), 1);
  EXPECT_EQ(first->GetComponent<BreakableItem>()->lastGunType(), GunType::Pistol);
  EXPECT_EQ(second->GetComponent<BreakableItem>()->hits(), 0);
  // The tracer's front reaches the struck face, measured from 0.2 behind the muzzle.
  SimpleBullet* tracer = world().FindObjectOfType<SimpleBullet>();
  ASSERT_NE(tracer, nullptr);
  // The box's centre is 5 away and its near face 4. The back-off is added because the distance
  // counts from behind the muzzle, and half the mesh is taken off because the tracer's front, not
  // its middle, touches the face.
  EXPECT_NEAR(tracer->distance(),
              5.0f - 1.0f + GunManager::RAY_BACK_OFF - 0.5f * tracer->bulletMeshLength, 0.05f);
}

TEST_F(ShotTest, ABulletReachesFifteenUnitsAtMost) {
  Equip(OLD_HEATER, 30);
  engine::Transform& muzzle = *gm().spawnPoint();
  const engine::Vec3 dir = ShotDirection();
  // The near face is at 16.5 - 1 = 15.5, half a unit past the reach. A box centred at 15.5 would
  // already be struck.
  engine::GameObject* far = Box("Far", muzzle.position() + dir * 16.5f, engine::Vec3(2.0f), "Props");
  far->AddComponent<BreakableItem>();
  Step(1, 0.02f);
  random().Script({0.0f, 0.0f});
  ASSERT_TRUE(gm().PullTrigger());
  random().EndScript();
  EXPECT_EQ(far->GetComponent<BreakableItem>()->hits(), 0);
}

// Each slug takes two draws from -1 to 1, scaled by the cone angle into a pitch and a yaw. A draw
// pair of (1, 0) turns the slug by the full cone angle about x, and (0, 0) sends it straight along
// the aim.
TEST_F(ShotTest, ShotgunSlugsSpreadWithinTheConeInTheirDrawOrder) {
  Equip(PUMP_SHOTGUN, 30);
  const int slugs = pd().slugs;
  ASSERT_EQ(slugs, 6);
  const float cone = pd().baseConeAngle;
  // x then y per slug; nothing is struck, so nothing else is drawn.
  const std::vector<float> draws = {1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f,
                                    0.0f, -1.0f, 0.5f, 0.5f, 0.0f, 0.0f};
  random().Script(draws);
  ASSERT_TRUE(gm().PullTrigger());
  EXPECT_EQ(random().scriptedLeft(), 0u);
  EXPECT_EQ(random().overdrawn(), 0);
  random().EndScript();
  const engine::Vec3 aim = ShotDirection();
  const engine::Quat aimRot = engine::LookRotation(aim);
  std::vector<SimpleBullet*> tracers = world().FindObjectsOfType<SimpleBullet>();
  ASSERT_EQ(tracers.size(), static_cast<size_t>(slugs));
  // Tracer i is matched with draws 2i and 2i + 1, so the check also depends on the tracers being
  // listed in the order they were fired.
  for (int i = 0; i < slugs; ++i) {
    const float x = draws[2 * i], y = draws[2 * i + 1];
    const engine::Vec3 expected = aimRot * engine::Euler(x * cone, y * cone, 0.0f) *
                                  engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Vec3 got = tracers[static_cast<size_t>(i)]->transform().forward();
    EXPECT_LT(engine::Angle(got, expected), 0.1f) << "slug " << i;
    // Pitch and yaw are drawn separately, so the spread is a square: its corners lie about √2
    // times the cone angle from the aim. The extra 0.1 degrees covers rounding.
    EXPECT_LE(engine::Angle(got, aim), cone * std::sqrt(2.0f) + 0.1f) << "slug " << i;
  }
}

TEST_F(ShotTest, EachSlugIntoABodyRollsItsOwnHit) {
  Equip(PUMP_SHOTGUN, 30);
  const engine::Vec3 dir = ShotDirection();
  // The spread is not scripted here, so the wall is 6 by 6 at a distance of 3 and turned to face
  // the shot, wide enough to catch each slug.
  engine::GameObject* wall = Box("Wall", gm().spawnPoint()->position() + dir * 3.0f,
                                 engine::Vec3(6.0f, 6.0f, 0.5f), "Props");
  wall->transform().SetRotation(engine::LookRotation(dir));
  wall->AddComponent<BreakableItem>();
  Step(1, 0.02f);
  ASSERT_TRUE(gm().PullTrigger());
  EXPECT_EQ(wall->GetComponent<BreakableItem>()->hits(), pd().slugs);
}

// At point blank the muzzle is already inside the body in front: each slug's ray starts back
// on the player's own axis, so the body is struck all the same.
TEST_F(ShotTest, SlugsStrikeABodyTheMuzzleIsAlreadyInside) {
  Equip(PUMP_SHOTGUN, 30);
  const engine::Vec3 dir = ShotDirection();
  // The box is 0.6 deep and centred on the muzzle, so its near face is 0.3 behind it. That is more
  // than the 0.2 back-off of a ray shot, which would still start inside the body.
  engine::GameObject* close = Box("Close", gm().spawnPoint()->position(),
                                  engine::Vec3(1.0f, 6.0f, 0.6f), "Props");
  close->transform().SetRotation(engine::LookRotation(dir));
  close->AddComponent<BreakableItem>();
  Step(1, 0.02f);
  ASSERT_TRUE(gm().PullTrigger());
  EXPECT_EQ(close->GetComponent<BreakableItem>()->hits(), pd().slugs);
}

}  // namespace
}  // namespace vorlane
