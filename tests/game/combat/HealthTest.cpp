#include <gtest/gtest.h>

#include "engine/data/Resources.h"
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
  // A forced stun lasts 4.5 s and leaves composure full.
  plain.health->Stun();
  EXPECT_FLOAT_EQ(plain.health->composure(), 0.0f);
  RunFor(4.3f);
  EXPECT_TRUE(plain.health->stunned());
  RunFor(0.4f);
  EXPECT_FALSE(plain.health->stunned());
  EXPECT_FALSE(plain.motion->stunned);
  EXPECT_FLOAT_EQ(plain.health->composure(), 1.0f);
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

TEST_F(HealthTest, ContinuousRegenerationWaitsForTheDelayAndPausesWhileStunned) {
  Body b = Enemy();
  b.health->InitValues(100, 0.1f, 30.0f, 0.1f, 0.0f);
  b.health->OnHit(Shot(50, 0));
  RunFor(2.9f);
  EXPECT_EQ(b.health->health(), 50);  // the first tick after the 3 s delay
  RunFor(0.2f);
  EXPECT_EQ(b.health->health(), 60);
  b.health->Stun();
  RunFor(3.0f);
  EXPECT_EQ(b.health->health(), 60);
  RunFor(8.0f);
  EXPECT_EQ(b.health->health(), 100);
  EXPECT_FALSE(b.health->runningRegen());
}

TEST_F(HealthTest, DeathSignalsGoOutOnceAfterTheirDelay) {
  Body b = Enemy();
  auto* counter = MakeWith<testing::SignalCounter>("Receiver");
  SignalSender::ReceiverItem later, nobody;
  later.receiver = &counter->gameObject();
  later.delay = 0.5f;
  b.health->dieSignals.receivers = {later, nobody};
  b.health->OnHit(Shot(150, 0));
  b.health->ApplyDamage(10, false, false);
  EXPECT_TRUE(Logged("No receiver of signal \"OnSignal\" on object Walker (Health)"));
  RunFor(0.4f);
  EXPECT_EQ(counter->count, 0);
  RunFor(0.2f);
  EXPECT_EQ(counter->count, 1);
  // Once only, when set so, also across lives.
  b.health->dieSignals.onlyOnce = true;
  b.health->OnEnemyStart();
  b.health->OnHit(Shot(150, 0));
  RunFor(1.0f);
  EXPECT_EQ(counter->count, 1);
}

TEST_F(HealthTest, TheSelectedEnemysNumbersGoToThePanelAndOthersOverTheirHeads) {
  Body selected = Enemy("Selected");
  Body other = Enemy("Other");
  other.health->headBone = &other.health->transform();
  Health::SetTargetHealth(selected.health);
  selected.health->ApplyDamage(30, false, true);
  EXPECT_FLOAT_EQ(ui().enemyHealth, 0.7f);
  EXPECT_FALSE(Logged("ADDING FLOATING TEXT (30)"));  // on the panel, not over a head
  other.health->ApplyDamage(20, false, false);
  EXPECT_FLOAT_EQ(ui().enemyHealth, 0.7f);  // the panel keeps its own enemy
  EXPECT_TRUE(Logged("ADDING FLOATING TEXT (20) AT Other"));
  // The panel lets go of its enemy at any time; hits go over the head from then on.
  Health::SetTargetHealth(nullptr);
  selected.health->ApplyDamage(10, false, false);
  EXPECT_TRUE(Logged("ADDING FLOATING TEXT (10) AT null"));
  EXPECT_EQ(selected.health->health(), 60);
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
  EXPECT_GE(again->statusEffects.capacity(), 1u);  // its list is reused, not made again
  EXPECT_EQ(Health::CreateHitEffectInfo().get(), second);
  EXPECT_NE(Health::CreateHitEffectInfo(), nullptr);  // an empty pool makes a new one
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

using engine::Vec3;
using testing::HealthFixture;
using T = StatusEffectType;

class StatusEffectTest : public HealthFixture {
 protected:
  static StatusEffect Effect(T type, float duration, float strength) {
    return StatusEffect::Make(type, 0, duration, strength);
  }
};

TEST_F(StatusEffectTest, AStunEntryOnABodyAlreadyDownEndsTheWholeList) {
  struct Case {
    const char* what;
    bool stunned;
    bool knockedDown;
    int healthAfter;
  };
  for (const Case c : {Case{"stunned", true, false, 87}, Case{"knocked down", false, true, 90}}) {
    SCOPED_TRACE(c.what);
    Body b = Enemy();
    if (c.stunned) b.health->Stun();
    b.health->SetKnockedDown(c.knockedDown);
    b.health->OnHit(Shot(10, 5, false, {Effect(T::Bleeding, 10, 15)}));
    EXPECT_EQ(b.health->health(), c.healthAfter);  // the damage came first
    EXPECT_FALSE(b.health->CheckStatusEffect(T::Bleeding));
    EXPECT_EQ(b.health->injury(), InjuryType::None);
  }
  // Standing, the same shot bleeds the body.
  Body standing = Enemy();
  standing.health->OnHit(Shot(10, 5, false, {Effect(T::Bleeding, 10, 15)}));
  EXPECT_TRUE(standing.health->CheckStatusEffect(T::Bleeding));
}

TEST_F(StatusEffectTest, ACrawlerEntryOnACrawlingBodyEndsTheList) {
  for (bool crawling : {false, true}) {
    SCOPED_TRACE(crawling);
    Body b = Enemy();
    b.motion->isCrawling = crawling;
    b.health->OnHit(Shot(10, 1, false, {Effect(T::Crawler, 0, 1), Effect(T::Crippled, 5, 0.3f)}));
    EXPECT_EQ(b.health->CheckStatusEffect(T::Crawler), !crawling);
    EXPECT_EQ(b.health->CheckStatusEffect(T::Crippled), !crawling);
  }
  // A body that allows no injuries skips them but goes on.
  Body tough = Enemy();
  tough.health->allowInjury = false;
  tough.health->OnHit(Shot(10, 1, false, {Effect(T::Crawler, 0, 1)}));
  EXPECT_TRUE(tough.health->statusEffects().empty());
  EXPECT_EQ(tough.health->health(), 90);
}

TEST_F(StatusEffectTest, AMergeExtendsTheEndAndKeepsTheStrongerPenalty) {
  Body b = Enemy();
  b.health->AddStatusEffect(Effect(T::Crippled, 5, 0.3f));
  const float end = b.health->GetStatusEffect(T::Crippled)->endTime;
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.3f);
  RunFor(1.0f);
  b.health->AddStatusEffect(Effect(T::Crippled, 5, 0.5f));
  b.health->AddStatusEffect(Effect(T::Crippled, 2, 0.2f));
  ASSERT_EQ(b.health->statusEffects().size(), 1u);
  const StatusEffect& held = *b.health->GetStatusEffect(T::Crippled);
  EXPECT_FLOAT_EQ(held.endTime, end + 7.0f);
  EXPECT_FLOAT_EQ(held.strength, 0.5f);
  EXPECT_EQ(b.health->movementPenalties(), std::vector<float>{0.5f});
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.5f);  // told at once
  RunFor(11.5f);
  EXPECT_TRUE(b.health->statusEffects().empty());
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.0f);
  EXPECT_FALSE(b.health->updatingEffects());
}

TEST_F(StatusEffectTest, BleedingAndPoisonTickOnScheduleAndEachAdditionPostponesThePasses) {
  Body b = Enemy();
  b.health->AddStatusEffect(Effect(T::Bleeding, 10, 15));
  Step(1, 0.06f);
  b.health->AddStatusEffect(Effect(T::Poisoned, 3, 5));
  Step(1, 0.06f);
  // 0.12 s after the first addition but only 0.06 s after the last: no pass yet.
  EXPECT_EQ(b.health->health(), 100);
  Step(1, 0.06f);
  EXPECT_EQ(b.health->health(), 80);  // both tick at the first pass
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, Settings::POISON_MOVEMENT_SPEED_PENALTY);
  RunFor(0.9f);
  EXPECT_EQ(b.health->health(), 80);
  RunFor(0.4f);
  EXPECT_EQ(b.health->health(), 60);
  // The poison ends after its 3 s, its penalty with it; the bleeding goes on.
  RunFor(2.5f);
  EXPECT_FALSE(b.health->CheckStatusEffect(T::Poisoned));
  EXPECT_TRUE(b.health->CheckStatusEffect(T::Bleeding));
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.0f);
  // Resilience takes its share of each tick, cut to a whole number.
  Body hard = Enemy("Hard");
  hard.health->resilience = 0.5f;
  hard.health->AddStatusEffect(Effect(T::Bleeding, 10, 15));
  RunFor(0.2f);
  EXPECT_EQ(hard.health->health(), 93);
}

TEST_F(StatusEffectTest, AnEndPassedDuringAPauseEndsAtTheFirstPassAfterIt) {
  Body b = Enemy();
  b.health->AddStatusEffect(Effect(T::Crippled, 1, 0.3f));
  RunFor(0.2f);
  world().time().SetTimeScale(0.0f);
  RunFor(3.0f);
  EXPECT_TRUE(b.health->CheckStatusEffect(T::Crippled));  // no pass while paused
  world().time().SetTimeScale(1.0f);
  RunFor(0.15f);
  EXPECT_FALSE(b.health->CheckStatusEffect(T::Crippled));
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.0f);
}

TEST_F(StatusEffectTest, AKillingTickEndsThePassCleanlyAndTheBodyDiesOnce) {
  Body b = Enemy();
  b.health->Stun();
  b.health->AddStatusEffect(Effect(T::Poisoned, 10, 2));
  b.health->AddStatusEffect(Effect(T::Bleeding, 10, 15));
  b.health->SetHealth(10);
  RunFor(0.2f);
  EXPECT_TRUE(b.health->dead());
  EXPECT_EQ(b.motion->deaths, std::vector<FallType>{FallType::Random});
  // Death took the stun and the poison; the bleeding stays but deals nothing more.
  ASSERT_EQ(b.health->statusEffects().size(), 1u);
  EXPECT_EQ(b.health->statusEffects()[0]->type, T::Bleeding);
  RunFor(2.0f);
  EXPECT_EQ(b.motion->deaths.size(), 1u);
  EXPECT_FALSE(b.health->updatingEffects());
}

TEST_F(StatusEffectTest, ARolledDeathDecapitatesAtOnceAndKillsWhenItEnds) {
  Body b = Enemy();
  b.health->OnHit(Shot(10, 1, false, {Effect(T::Death, 5, 1), Effect(T::Bleeding, 10, 15)}));
  EXPECT_TRUE(b.health->dead());
  EXPECT_EQ(b.health->healthPercent(), 0.0f);
  RunFor(0.6f);
  EXPECT_EQ(b.health->injury(), InjuryType::Decap);
  EXPECT_TRUE(b.motion->deaths.empty());
  // A later effect restarts the routine; the death it already ran does not come again.
  RunFor(5.0f);
  EXPECT_EQ(b.motion->deaths, std::vector<FallType>{FallType::Decap});
  b.health->AddStatusEffect(Effect(T::Crawler, 0, 1));
  RunFor(1.0f);
  EXPECT_EQ(b.motion->deaths.size(), 1u);
}

TEST_F(StatusEffectTest, ABodyBackFromThePoolStartsClean) {
  Body b = Enemy();
  b.health->OnHit(Shot(10, 40, false, {Effect(T::Death, 5, 1)}));
  b.health->AddStatusEffect(Effect(T::Crippled, 9, 0.4f));
  ASSERT_TRUE(b.health->dead());
  ASSERT_TRUE(b.health->stunned());
  b.health->OnEnemyStart();
  EXPECT_FALSE(b.health->dead());
  EXPECT_FALSE(b.health->stunned());
  EXPECT_TRUE(b.health->statusEffects().empty());
  EXPECT_TRUE(b.health->movementPenalties().empty());
  EXPECT_FLOAT_EQ(b.motion->movementPenalty, 0.0f);
  EXPECT_FALSE(b.motion->stunned);
  EXPECT_EQ(b.health->health(), 100);
  EXPECT_FLOAT_EQ(b.health->composure(), 1.0f);
  RunFor(6.0f);
  EXPECT_TRUE(b.motion->deaths.empty());  // the old decapitation does not come back
}

TEST_F(StatusEffectTest, ABodyWithoutAMotionControllerTakesEveryKindOfHit) {
  Body b = Enemy("Prop", false);
  b.health->OnHit(Shot(10, 40, false, {Effect(T::Crawler, 0, 9)}));
  b.health->AddStatusEffect(Effect(T::Crippled, 1, 0.3f));
  b.health->AddStatusEffect(Effect(T::Bleeding, 2, 15));
  RunFor(9.0f);
  EXPECT_EQ(b.health->health(), 60);
  EXPECT_TRUE(b.health->statusEffects().empty());
  b.health->OnHit(Shot(100, 0));
  EXPECT_TRUE(b.health->dead());
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

using engine::Vec3;
using testing::HealthFixture;
using I = InjuryType;

class InjuryTest : public HealthFixture {
 protected:
  // An enemy with the six bones, each with its own scale.
  Body Maimable() {
    Body b = Enemy();
    engine::GameObject& go = b.health->gameObject();
    auto bone = [&](const char* name, float s) {
      engine::GameObject* child = Make(name);
      child->transform().SetParent(&go.transform(), false);
      child->transform().SetLocalScale(Vec3(s));
      return engine::Ref<engine::Transform>(&child->transform());
    };
    Health& h = *b.health;
    h.neckBone = bone("Neck", 1.1f);
    h.headBone = bone("Head", 1.2f);
    h.lUpperArmBone = bone("UpperArm", 1.3f);
    h.lLowerArmBone = bone("LowerArm", 1.4f);
    h.lUpperLegBone = bone("LegL", 1.5f);
    h.rUpperLegBone = bone("LegR", 1.6f);
    h.Awake();  // the default scales are taken at creation
    return b;
  }
};

TEST_F(InjuryTest, ArmsGoOneAtATimeAndAnArmAlreadyLostIsRefused) {
  Body b = Maimable();
  Health& h = *b.health;
  h.Injure(I::LowerArm, nullptr);
  EXPECT_TRUE(h.injuryInProgress());
  h.Injure(I::Arm, nullptr);  // refused while one runs
  RunFor(0.6f);
  EXPECT_EQ(h.injury(), I::LowerArm);
  EXPECT_EQ(h.lLowerArmBone->localScale(), Health::SCALED_DOWN);
  EXPECT_EQ(h.lUpperArmBone->localScale(), Vec3(1.3f));
  EXPECT_FALSE(h.injuryInProgress());
  std::vector<engine::Transform*> blood;
  h.Injure(I::Arm, [&](engine::Transform* t) { blood.push_back(t); });
  RunFor(0.6f);
  EXPECT_EQ(h.injury(), I::Arm);
  EXPECT_EQ(h.lUpperArmBone->localScale(), Health::SCALED_DOWN);
  EXPECT_EQ(blood.size(), 1u);
  EXPECT_EQ(b.motion->impactAnimations, (std::vector<int>{4, 4}));
  // A second Arm and a LowerArm after it change nothing and leave the body open to more.
  for (I again : {I::Arm, I::LowerArm}) {
    h.Injure(again, nullptr);
    RunFor(0.6f);
    EXPECT_EQ(h.injury(), I::Arm);
    EXPECT_FALSE(h.injuryInProgress());
  }
}

TEST_F(InjuryTest, TwoLegsMakeBothLegsAndLegInjuriesWaitForTheKnockDown) {
  Body b = Maimable();
  Health& h = *b.health;
  h.Injure(I::LeftLeg, nullptr);
  RunFor(1.2f);
  EXPECT_EQ(h.legInjury(), I::LeftLeg);
  EXPECT_TRUE(h.injuryInProgress());
  h.Injure(I::RightLeg, nullptr);  // refused until the body is down
  EXPECT_EQ(h.legInjury(), I::LeftLeg);
  h.gameObject().SendMessage("OnKnockedDown");
  EXPECT_FALSE(h.injuryInProgress());
  h.Injure(I::RightLeg, nullptr);
  EXPECT_EQ(h.legInjury(), I::BothLegs);
  EXPECT_EQ(h.rUpperLegBone->localScale(), Health::SCALED_DOWN);  // at once
  EXPECT_EQ(b.motion->falls.size(), 2u);
  // The next life gets every bone back as it was made, however many were lost.
  const std::pair<engine::Ref<engine::Transform>*, float> bones[] = {
      {&h.neckBone, 1.1f}, {&h.headBone, 1.2f}, {&h.lUpperArmBone, 1.3f},
      {&h.lLowerArmBone, 1.4f}, {&h.lUpperLegBone, 1.5f}, {&h.rUpperLegBone, 1.6f}};
  for (const auto& [bone, s] : bones) (*bone)->SetLocalScale(Health::SCALED_DOWN);
  h.OnKnockedDown();
  h.Injure(I::Arm, nullptr);  // still under way when the body comes back
  h.OnEnemyStart();
  RunFor(0.6f);
  EXPECT_EQ(h.legInjury(), I::None);
  EXPECT_EQ(h.injury(), I::None);
  for (const auto& [bone, s] : bones) EXPECT_EQ((*bone)->localScale(), Vec3(s));
}

TEST_F(InjuryTest, AKillingHeadShotTakesTheHeadAndItsBloodGoesWithTheEffect) {
  Body b = Maimable();
  Health& h = *b.health;
  h.OnHit(Shot(150, 0, true));
  RunFor(0.15f);
  EXPECT_EQ(h.injury(), I::Decap);
  EXPECT_EQ(h.headBone->localScale(), Health::DECAP_HEAD_SCALE);
  RunFor(0.5f);
  EXPECT_EQ(b.motion->deaths, std::vector<FallType>{FallType::Decap});
  // The fountain on the neck belongs to the death effect, still held after it fired.
  const StatusEffect* death = h.GetStatusEffect(StatusEffectType::Death);
  ASSERT_NE(death, nullptr);
  ASSERT_EQ(death->effects().size(), 1u);
  engine::Transform* fountain = death->effect();
  ASSERT_NE(fountain, nullptr);
  EXPECT_EQ(fountain->parent(), h.neckBone.Get());
  // Clearing the effects returns it to the pool.
  h.ClearStatusEffects();
  EXPECT_FALSE(fountain->gameObject().activeSelf());
}

TEST_F(InjuryTest, EveryEnemyKindCarriesItsSixBonesAndLosesAnArmToABleed) {
  for (const char* kind :
       {"Walker", "Circler", "Screamer", "Spitter", "Beast", "Ghoul", "FatWalker", "Burnt"}) {
    SCOPED_TRACE(kind);
    const engine::Template* t = world().resources().LoadTemplate(kind);
    ASSERT_NE(t, nullptr);
    engine::GameObject* go = world().Instantiate(*t, Vec3(0, 0, 5), engine::kIdentity);
    ASSERT_NE(go, nullptr);
    Health* h = go->GetComponent<Health>();
    ASSERT_NE(h, nullptr);
    for (const auto* bone : {&h->neckBone, &h->headBone, &h->lUpperArmBone, &h->lLowerArmBone,
                             &h->lUpperLegBone, &h->rUpperLegBone})
      ASSERT_NE(bone->Get(), nullptr);
    EXPECT_TRUE(h->allowInjury);
    h->OnEnemyStart();
    h->AddStatusEffect(StatusEffect::Make(StatusEffectType::Bleeding, 0, 10, 15));
    RunFor(0.6f);
    EXPECT_EQ(h->injury(), I::Arm);
    EXPECT_EQ(h->lUpperArmBone->localScale(), Health::SCALED_DOWN);
    h->OnEnemyStart();
    EXPECT_EQ(h->lUpperArmBone->localScale(), Vec3(1.0f));
    world().DestroyImmediate(go);
  }
}

TEST_F(HealthTest, ComposureEmptiesIntoAStunThatEndsFull) {
  Body b = Enemy();
  Health::SetTargetHealth(b.health);
  // 30 composure: two shots of 12 leave it at 6, the third stuns.
  b.health->OnHit(Shot(1, 12));
  b.health->OnHit(Shot(1, 12));
  EXPECT_FLOAT_EQ(b.health->composure(), 0.2f);
  EXPECT_FALSE(b.health->stunned());
  b.health->OnHit(Shot(1, 12));
  EXPECT_TRUE(b.health->stunned());
  EXPECT_TRUE(b.motion->stunned);
  RunFor(7.5f);
  EXPECT_TRUE(b.health->stunned());  // composure does not come back while stunned
  RunFor(0.7f);
  EXPECT_FALSE(b.health->stunned());
  EXPECT_FALSE(b.motion->stunned);
  EXPECT_FLOAT_EQ(b.health->composure(), 1.0f);
  // Between hits composure comes back at its speed.
  b.health->OnHit(Shot(1, 12));
  EXPECT_FLOAT_EQ(b.health->composure(), 0.6f);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(b.health->composure(), 0.9f);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(b.health->composure(), 1.0f);
  EXPECT_FALSE(b.health->resistingStun());
  Health::SetTargetHealth(nullptr);
  b.health->OnHit(Shot(1, 12));  // no panel: nothing to update, nothing breaks
  EXPECT_EQ(b.health->health(), 95);
}

}  // namespace
}  // namespace vorlane
