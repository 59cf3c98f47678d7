/*
 * Drives the effects service through a world whose shared pool holds the effect templates. A test
 * calls the service, steps the world so that waits and blends can advance, and then reads the
 * result from the pool's count by template name, the log, the marker and decal lists or the blend
 * amount. Effects, markers and enemy bodies come from the same pool, so several tests send a body
 * back and take it out again to see that nothing still hangs on it. Time matters throughout:
 * spawned effects expire, distant hits wait in game time, and a time scale of zero holds that wait
 * still.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/addons/ColorGrading.h"
#include "engine/base/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/StunEvent.h"
#include "game/fx/CollisionTester.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class FXManagerTest : public testing::FxFixture {};

// One row pairs a surface tag and a shot with two results that arrive at different moments: the
// hit type, returned by the call itself, and the template, which is counted after the world has
// run.
struct HitCase {
  const char* tag;
  AmmoType ammo;
  bool crit;
  HitType type;
  const char* spawned;  // null: nothing
};

TEST_F(FXManagerTest, EachSurfaceAndShotSpawnsItsEffectWhichReturnsToThePool) {
  const HitCase cases[] = {
      {"metal", AmmoType::Shotgun, false, HitType::METAL, "FxHitMetal"},
      {"metal", AmmoType::Pistol, false, HitType::METAL, "FxHitMetalLarge"},
      {"concrete", AmmoType::Shotgun, false, HitType::CONCRETE, "FxHitConcrete"},
      {"concrete", AmmoType::Rifle, true, HitType::CONCRETE, "FxHitConcreteLarge"},
      {"wood", AmmoType::Shotgun, false, HitType::WOOD, "FxHitWood"},
      {"wood", AmmoType::Sniper, false, HitType::WOOD, "FxHitWoodLarge"},
      {"glass", AmmoType::Shotgun, false, HitType::GLASS, "FxHitGlass"},
      {"glass", AmmoType::Pistol, false, HitType::GLASS, "FxHitGlassLarge"},
      {"enemy", AmmoType::Pistol, false, HitType::ENEMY, "FxBloodSpraySmall"},
      {"enemy", AmmoType::Rifle, false, HitType::ENEMY, "FxBloodSpray"},
      {"enemy", AmmoType::Sniper, false, HitType::ENEMY, "FxBloodSprayLarge"},
      {"enemy", AmmoType::Pistol, true, HitType::ENEMY, "FxBloodSprayLarge"},
      {"enemy", AmmoType::Shotgun, true, HitType::ENEMY, "FxSplatterLarge"},
      {"Untagged", AmmoType::Pistol, false, HitType::None, nullptr},
  };
  // One target serves all rows and is retagged for each, so the tag, the ammo and the crit flag
  // are what changes between them.
  engine::GameObject* target = Make("Target", Vec3(0, 1, 5));
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + engine::EnumToString(c.ammo));
    target->SetTag(c.tag);
    // Taken before the hit because the untagged row has no template name to count: there the
    // pool's total must stay as it was.
    const int before = pool().CountAll();
    EXPECT_EQ(fx().HitEffect(target->transform(), Vec3(0, 1, 4.85f), Vec3(0, 0, -1), c.crit, c.ammo,
                             5.0f, false),
              c.type);
    // The effect waits longer the farther the shot flew; 0.1 s is enough for the distance of 5
    // given here.
    RunFor(0.1f);
    if (!c.spawned) {
      EXPECT_EQ(pool().CountAll(), before);
      continue;
    }
    ASSERT_EQ(Spawned(c.spawned), 1);
    RunFor(1.6f);  // the templates live 1.5 s
    // The count must be back at zero before the next row. Two rows in succession expect
    // FxBloodSprayLarge, and a leftover from the first would make the second count 2.
    EXPECT_EQ(Spawned(c.spawned), 0);
  }
}

TEST_F(FXManagerTest, AShotgunHitOnAnEnemySplattersBehindThePoint) {
  engine::GameObject* enemy = Make("Zombie");
  enemy->SetTag("enemy");
  // A distance of 0 means no flight to wait for, so the single step below is enough for the
  // splatter to appear.
  fx().HitEffect(enemy->transform(), Vec3(2, 1, 0), Vec3(1, 0, 0), false, AmmoType::Shotgun, 0.0f, false);
  Step();
  ASSERT_EQ(Spawned("FxSplatterLarge"), 1);
  EXPECT_TRUE(Logged("DO splatter large!"));
  engine::GameObject* splat = nullptr;
  // Instances are found by the template name at the start of their own name. IsSpawned is asked as
  // well, so that an idle instance under the pool is not taken for the one just spawned.
  for (engine::Transform* c : pool().transform().children())
    if (c->gameObject().name().starts_with("FxSplatterLarge") && pool().IsSpawned(c)) splat = &c->gameObject();
  ASSERT_NE(splat, nullptr);
  // The splatter sits 0.25 against the normal, on the far side of the hit: x = 2 - 0.25 * 1 =
  // 1.75.
  EXPECT_NEAR(splat->transform().position().x, 1.75f, 1e-5f);
}

TEST_F(FXManagerTest, AHitThirtyMetresAwayShowsAfterAThirdOfASecondOfGameTimeOnly) {
  engine::GameObject* wall = Make("Wall");
  wall->SetTag("concrete");
  fx().HitEffect(wall->transform(), Vec3(0), Vec3(0, 1, 0), false, AmmoType::Pistol, 30.0f, false);
  // The two runs bracket the arrival: nothing at 0.27 s, the effect by 0.27 + 0.06 = 0.33 s.
  RunFor(0.27f);
  EXPECT_EQ(Spawned("FxHitConcreteLarge"), 0);
  RunFor(0.06f);
  EXPECT_EQ(Spawned("FxHitConcreteLarge"), 1);

  // Paused: the wait stands still however long the pause lasts.
  fx().HitEffect(wall->transform(), Vec3(0), Vec3(0, 1, 0), false, AmmoType::Shotgun, 30.0f, false);
  // Stopped straight after the shot, so the whole wait is still ahead when time resumes. The
  // shotgun takes a different template from the pistol above, which keeps the first effect out of
  // this count.
  world().time().SetTimeScale(0.0f);
  RunFor(3.0f);
  EXPECT_EQ(Spawned("FxHitConcrete"), 0);
  world().time().SetTimeScale(1.0f);
  RunFor(0.34f);
  EXPECT_EQ(Spawned("FxHitConcrete"), 1);
}

TEST_F(FXManagerTest, HitsAlongMinusUpOrWithNoNormalAreFiniteAndAGoneTargetGetsNoDecal) {
  GameDecalTarget* wall = Wall("Wall", Vec3(0), engine::kIdentity);
  // Both normals are degenerate for a turn from up onto the normal: straight down leaves the axis
  // undefined, and a zero vector has no direction to normalise. Either could put NaN into a
  // rotation, so the loop below looks at each child of the pool.
  for (Vec3 n : {Vec3(0, -1, 0), Vec3(0.0f)}) {
    fx().HitEffect(wall->transform(), Vec3(0), n, false, AmmoType::Pistol, 0.0f, false);
    Step();
    for (engine::Transform* c : pool().transform().children()) {
      const engine::Quat q = c->rotation();
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    }
  }
  // At a distance of 20 the hit is still on its way when the wall is destroyed on the next line.
  // The 0.3 s that follow carry it past its arrival, when the target no longer exists.
  fx().HitEffect(wall->transform(), Vec3(0), Vec3(0, 0, -1), false, AmmoType::Pistol, 20.0f, true);
  world().DestroyImmediate(&wall->gameObject());
  RunFor(0.3f);
  EXPECT_TRUE(fx().decalList().empty());
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 0);
}

TEST_F(FXManagerTest, StatusMarksFollowTheirBodyAndGoBackWithIt) {
  ZombieAI* enemy = Enemy(Vec3(3, 0, 0));
  engine::Transform* stun = fx().SpawnEffect(StatusEffectType::Stunned, enemy->xform());
  engine::Transform* poison = fx().SpawnEffect(StatusEffectType::Poisoned, enemy->xform());
  ASSERT_NE(stun, nullptr);
  ASSERT_NE(poison, nullptr);
  // Crippled has no mark of its own, so callers must be ready for a null result.
  EXPECT_EQ(fx().SpawnEffect(StatusEffectType::Crippled, enemy->xform()), nullptr);
  EXPECT_EQ(stun->parent(), &enemy->xform());
  fx().DeSpawnEffect(stun);
  EXPECT_EQ(Spawned("FxStunned"), 0);
  fx().DeSpawnEffect(stun);  // not active: nothing
  // The body goes back while the poison mark is still its child. The mark has to return to the
  // pool too, or the next enemy to use this body would appear poisoned.
  pool().Despawn(&enemy->xform());
  EXPECT_EQ(Spawned("FxPoisoned"), 0);
  ZombieAI* again = Enemy(Vec3(0));
  // The same transform comes back, which is what gives the child count below its meaning: it is
  // the reused body that must be bare.
  EXPECT_EQ(&again->xform(), &enemy->xform());
  EXPECT_EQ(again->xform().childCount(), 0);
}

TEST_F(FXManagerTest, StunMarkersOfAnEnemyAllGoAndTheSpecialMeleeButtonFollowsTheRest) {
  ZombieAI* a = Enemy(Vec3(1, 0, 0));
  ZombieAI* b = Enemy(Vec3(2, 0, 0));
  fx().CancelStunEvent(*a);  // no marker was ever made: nothing, not even a log line
  EXPECT_FALSE(Logged("CANCEL STUN EVENT"));
  // Repeated calls for one enemy add up, so the list now reads a, a, b and index 2 is the marker
  // of b.
  fx().StunEvent(*a);
  fx().StunEvent(*a);
  fx().StunEvent(*b);
  ASSERT_EQ(fx().stunEvents().size(), 3u);
  EXPECT_EQ(fx().stunEvents()[0]->ai(), a);
  EXPECT_EQ(fx().stunEvents()[2]->xform()->parent(), &b->xform());
  // An activated marker on b is what keeps the button up once the markers of a are cancelled; the
  // button goes when the last one does.
  fx().stunEvents()[2]->SetActivated(true);
  ui().ShowSpecialMeleeButton(true);

  fx().CancelStunEvent(*a);
  // One call removes both markers of a: 3 - 2 = 1.
  ASSERT_EQ(fx().stunEvents().size(), 1u);
  EXPECT_EQ(fx().stunEvents()[0]->ai(), b);
  EXPECT_EQ(Spawned("FxStunMarker"), 1);
  EXPECT_TRUE(ui().specialMeleeButtonShown());
  fx().CancelStunEvent(*b);
  EXPECT_TRUE(fx().stunEvents().empty());
  EXPECT_FALSE(ui().specialMeleeButtonShown());
}

TEST_F(FXManagerTest, ADespawnedOrEmptiedEnemyLeavesNoMarker) {
  ZombieAI* a = Enemy(Vec3(1, 0, 0));
  fx().StunEvent(*a);
  // Nobody cancels the stun here. Returning the body must by itself take the marker out of the
  // list and back to the pool.
  pool().Despawn(&a->xform());
  EXPECT_TRUE(fx().stunEvents().empty());
  EXPECT_EQ(Spawned("FxStunMarker"), 0);
  ZombieAI* back = Enemy(Vec3(0));
  EXPECT_EQ(back->xform().childCount(), 0);

  fx().StunEvent(*back);
  pool().DespawnAll();
  EXPECT_TRUE(fx().stunEvents().empty());
  // A reused marker stands once in the list.
  ZombieAI* c = Enemy(Vec3(0));
  fx().StunEvent(*c);
  fx().StunEvent(*c);
  // Exactly two entries with different pointers: an entry left from before DespawnAll, or one
  // marker listed twice, would show up here.
  EXPECT_EQ(fx().stunEvents().size(), 2u);
  EXPECT_NE(fx().stunEvents()[0], fx().stunEvents()[1]);
}

TEST_F(FXManagerTest, AHueSetDuringTheBlendBackToNormalEndsInThatHue) {
  engine::ColorGrading* grading = fx().colorGrading.Get();
  ASSERT_NE(grading, nullptr);
  EXPECT_FALSE(grading->enabled());  // switched off before the first frame
  fx().SetMode(FXManager::ColorMode::GreenHue);
  RunFor(1.1f);
  // A blend amount of 1 is the normal picture and 0 the full hue, so 1.1 s is long enough for the
  // blend into green to finish.
  EXPECT_NEAR(fx().blendAmount(), 0.0f, 1e-5f);
  fx().SetMode(FXManager::ColorMode::Normal);
  // Stops partway through the blend back, which ends by switching the grading off. That ending
  // must not take effect once green has been asked for again.
  RunFor(0.2f);
  fx().SetMode(FXManager::ColorMode::GreenHue);  // poisoned again within the half second
  RunFor(1.5f);
  EXPECT_TRUE(grading->enabled());
  EXPECT_EQ(fx().mode(), FXManager::ColorMode::GreenHue);
  EXPECT_NEAR(fx().blendAmount(), 0.0f, 1e-5f);
  EXPECT_EQ(grading->lookupTexture, "LutGreen");

  fx().SetMode(FXManager::ColorMode::Normal);
  RunFor(0.6f);
  EXPECT_NEAR(fx().blendAmount(), 1.0f, 1e-5f);
  EXPECT_FALSE(grading->enabled());
}

TEST_F(FXManagerTest, TheDeathBlendReachesItsStrengthAndRunsItsCallbackOnce) {
  int calls = 0;
  fx().SetMode(FXManager::ColorMode::RedHue);
  // Strength s ends at 1 - s, so 4 leads to -3, well past the 0 of an ordinary full hue.
  fx().BlendToStrength(4.0f, [&] { ++calls; });
  RunFor(0.5f);
  fx().SetMode(FXManager::ColorMode::Normal);  // does not drop the death callback
  RunFor(0.6f);
  // The blend has had 0.5 + 0.6 = 1.1 s by now, and the change of mode halfway has not turned it
  // from its goal.
  EXPECT_NEAR(fx().blendAmount(), -3.0f, 1e-4f);
  EXPECT_EQ(calls, 1);
  RunFor(1.0f);
  EXPECT_EQ(calls, 1);
  // Takes effect within the call: the amount is 1 and the grading off with no step in between.
  fx().ResetColor();
  EXPECT_FLOAT_EQ(fx().blendAmount(), 1.0f);
  EXPECT_FALSE(fx().colorGrading->enabled());
}

TEST_F(FXManagerTest, BlendsOfNoLengthLandAtOnce) {
  fx().colorTransition = 0.0f;
  fx().normalTransition = 0.0f;
  // With zero lengths and a frame time of zero, progress worked out as time over length would be 0
  // / 0. The finite check further down guards against that NaN.
  world().time().SetTimeScale(0.0f);
  int calls = 0;
  fx().BlendToStrength(1.0f, [&] { ++calls; });
  // Read before any step, so the blend and its callback must both complete inside the call: 1 - 1
  // = 0.
  EXPECT_FLOAT_EQ(fx().blendAmount(), 0.0f);
  EXPECT_EQ(calls, 1);
  fx().SetMode(FXManager::ColorMode::BlackAndWhite);
  Step();
  fx().SetMode(FXManager::ColorMode::Normal);
  Step();
  EXPECT_TRUE(std::isfinite(fx().blendAmount()));
  EXPECT_FLOAT_EQ(fx().blendAmount(), 1.0f);
  EXPECT_FALSE(fx().colorGrading->enabled());
}

TEST_F(FXManagerTest, ACollisionTestCallsOnceOnContactOrRunsOutOfLife) {
  engine::GameObject* player = Make("Player", Vec3(0, 1, 2));
  player->AddComponent<engine::BoxCollider>();
  int hits = 0;
  fx().TestCollision(Vec3(0, 1, 0), engine::kIdentity, Vec3(1), player, 0.5f, [&] { ++hits; });
  EXPECT_EQ(Spawned("FxCollisionTester"), 1);
  RunFor(2.0f);  // the box never reaches the player
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(Spawned("FxCollisionTester"), 0);

  // The box now starts 2 - 1.6 = 0.4 from the player along z instead of 2, near enough to touch.
  fx().TestCollision(Vec3(0, 1, 1.6f), engine::kIdentity, Vec3(1), player, 0.5f, [&] { ++hits; });
  EXPECT_EQ(hits, 1);  // the first test runs at once
  EXPECT_EQ(Spawned("FxCollisionTester"), 0);
  RunFor(1.0f);
  EXPECT_EQ(hits, 1);
}

TEST_F(FXManagerTest, ATestOfHalfASecondLivesAboutFifteenStepsAtThirtyFrames) {
  engine::GameObject* player = Make("Player", Vec3(0, 1, 20));
  player->AddComponent<engine::BoxCollider>();
  // A life of 0.5 s loses 1/30 s per check, which makes 15 checks. A wait of 0.05 s is 1.5 frames
  // and so takes 2 whole ones, giving about 15 * 2 = 30 frames.
  fx().TestCollision(Vec3(0), engine::kIdentity, Vec3(1), player, 0.5f, [] {});
  int frames = 0;
  // The cap of 200 turns a tester that never expires into a failed bound below instead of a hang.
  while (Spawned("FxCollisionTester") > 0 && frames < 200) {
    Step();
    ++frames;
  }
  // The life drops by the frame step while the checks wait 0.05 s: about twice as long.
  EXPECT_GT(frames, 24);
  EXPECT_LT(frames, 36);
}

TEST_F(FXManagerTest, SingleUseSpawnsTakeTheirTemplates) {
  engine::GameObject* body = Make("Body", Vec3(1, 2, 3));
  fx().CheckPointEffect(body->transform());
  fx().BreakGround(body->transform());
  fx().MeleeImpact(MeleeImpactType::HeavyHook, Vec3(0), engine::kIdentity);
  fx().Sparkle(Vec3(0));
  fx().Explode(Vec3(0));
  fx().PoisonStream(Vec3(0), engine::kIdentity);
  engine::Transform* fountain = fx().BloodFountain(body->transform(), Vec3(0, 1, 0));
  engine::Transform* slash = fx().Slash(Vec3(0));
  for (const char* t : {"FxCheckpoint", "FxBreakGround", "FxMeleeHeavy", "FxSparkle", "FxExplosion",
                        "FxPoisonStream", "FxBloodFountain", "FxSlash"})
    EXPECT_EQ(Spawned(t), 1) << t;
  ASSERT_NE(fountain, nullptr);
  EXPECT_EQ(fountain->parent(), &body->transform());
  EXPECT_TRUE(Logged("SPAWNING BLOOD FOUNTAIN!"));
  ASSERT_NE(slash, nullptr);
  RunFor(1.6f);
  // Counts cannot be negative, so a sum of zero proves all three are gone; 1.6 s is just past the
  // templates' life of 1.5 s.
  EXPECT_EQ(pool().Count("FxSparkle") + pool().Count("FxSlash") + pool().Count("FxCheckpoint"), 0);
}

}  // namespace
}  // namespace vorlane
