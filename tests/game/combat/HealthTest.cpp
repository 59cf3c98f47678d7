#include <gtest/gtest.h>

#include "tests/game/combat/HealthFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;
using testing::HealthFixture;

class HealthTest : public HealthFixture {};

TEST_F(HealthTest, StunnedBodyTakesTheStunBonusRoundedToEven) {
  struct Case {
    int damage;
    int lost;
  };
  for (const Case c : {Case{10, 13}, Case{5, 6}, Case{15, 20}}) {
    SCOPED_TRACE(c.damage);
    Body b = Enemy();
    b.health->Stun();
    ASSERT_TRUE(b.health->stunned());
    EXPECT_TRUE(b.motion->stunned);
    EXPECT_FALSE(b.health->ApplyDamage(c.damage, false, false));
    EXPECT_EQ(b.health->health(), 100 - c.lost);
  }
  Body plain = Enemy();
  plain.health->ApplyDamage(10, false, false);
  EXPECT_EQ(plain.health->health(), 90);
}

TEST_F(HealthTest, BodyKilledByAShotDiesOnceAndAHeadShotWaitsForItsDecapitation) {
  Body body = Enemy("Body");
  body.health->OnHit(Shot(120, 0));
  EXPECT_TRUE(body.health->dead());
  EXPECT_EQ(body.health->health(), 0);
  EXPECT_EQ(body.health->healthPercent(), 0.0f);
  ASSERT_EQ(body.motion->deaths, std::vector<FallType>{FallType::Random});
  // The kill push: 1.1 x force plus one up.
  ASSERT_EQ(body.motion->impacts.size(), 1u);
  EXPECT_EQ(body.motion->impacts[0].force, Vec3(0, 1, 2.2f));

  Body head = Enemy("Head");
  head.health->OnHit(Shot(120, 0, true));
  EXPECT_TRUE(head.health->dead());
  EXPECT_EQ(head.health->health(), 0);
  EXPECT_TRUE(head.motion->deaths.empty());
  RunFor(0.2f);
  EXPECT_TRUE(head.motion->deaths.empty());
  RunFor(0.2f);
  EXPECT_EQ(head.motion->deaths, std::vector<FallType>{FallType::Decap});

  // Blows on corpses stop the combo and never kill again.
  for (Body* b : {&body, &head}) {
    EXPECT_TRUE(b->health->ApplyDamage(30, false, false));
    b->health->OnHit(Shot(30, 0));
  }
  RunFor(1.0f);
  EXPECT_EQ(body.motion->deaths.size(), 1u);
  EXPECT_EQ(head.motion->deaths.size(), 1u);
}

TEST_F(HealthTest, EveryHitRecordGoesBackToThePoolOldestFirst) {
  Body corpse = Enemy();
  corpse.health->OnHit(Shot(200, 0));
  const int spare = Health::hitEffectInfoBinSize();
  // Slugs at a corpse and at an invincible body still hand their records back.
  corpse.health->OnHit(Shot(10, 0));
  Body ghost = Enemy("Ghost");
  ghost.health->invincible = true;
  ghost.health->OnHit(Shot(10, 0));
  EXPECT_EQ(ghost.health->health(), 100);
  EXPECT_EQ(Health::hitEffectInfoBinSize(), spare);

  HitEffectInfoPtr a = Health::CreateHitEffectInfo();
  HitEffectInfoPtr b = Health::CreateHitEffectInfo();
  while (Health::hitEffectInfoBinSize() > 0) Health::CreateHitEffectInfo();
  HitEffectInfo* first = a.get();
  HitEffectInfo* second = b.get();
  a->headShot = true;
  a->gunType = GunType::SMG;
  a->statusEffects.push_back(StatusEffect::Make(StatusEffectType::Damage, 0, 0, 5));
  Health::RecycleHitEffectInfo(std::move(a));
  Health::RecycleHitEffectInfo(std::move(b));
  HitEffectInfoPtr again = Health::CreateHitEffectInfo();
  EXPECT_EQ(again.get(), first);
  EXPECT_FALSE(again->headShot);
  EXPECT_EQ(again->gunType, GunType::None);
  EXPECT_TRUE(again->statusEffects.empty());
  EXPECT_EQ(Health::CreateHitEffectInfo().get(), second);
  EXPECT_NE(Health::CreateHitEffectInfo(), nullptr);  // an empty pool makes a new one
}

}  // namespace
}  // namespace vorlane
