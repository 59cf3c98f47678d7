/*
 * Checks when effects from the pool go back to it and how their particle systems run: by a set
 * lifetime, by the death of their particles, or on real time while the time scale is zero. The
 * pool tests change settings on the object that Prepared took out and put back, then spawn the
 * same name again and count on getting that same object. They advance time with RunFor and Step
 * and look just before and just after the moment something should change. The later tests build
 * their objects by hand and cover ramping down, gun and rain emitters, and a system that ignores
 * the time scale.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/GunParticles.h"
#include "game/fx/ParticlePoolObject.h"
#include "game/fx/ParticleSystemNoTimeScale.h"
#include "game/fx/RainParticles.h"
#include "game/fx/RampDownParticle.h"
#include "game/fx/TimedParticles.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;
using Rotation = ParticlePoolObject::Rotation;

class PooledParticlesTest : public testing::FxFixture {
 protected:
  // The sample's metal hit, taken from the pool once and put back, so its next spawn reads
  // settings changed meanwhile.
  ParticlePoolObject* Prepared(const std::string& name) {
    engine::Transform* t = pool().Spawn(name, Vec3(0), engine::kIdentity);
    pool().Despawn(t);
    // Despawning only hands the object back, so its component can still be read here. The tests
    // keep this pointer across later spawns and treat it as the effect that comes out next.
    return t->gameObject().GetComponent<ParticlePoolObject>();
  }
};

TEST_F(PooledParticlesTest, RandomRotationsTurnOnlyTheNamedAxesWithinZeroTo361) {
  const struct {
    Rotation r;
    bool x, y, z;
  } cases[] = {{Rotation::NONE, false, false, false},  {Rotation::Random_X, true, false, false},
               {Rotation::Random_Y, false, true, false}, {Rotation::Random_Z, false, false, true},
               {Rotation::Random_XY, true, true, false}, {Rotation::Random_XZ, true, false, true},
               {Rotation::Random_YZ, false, true, true}, {Rotation::Random_XYZ, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.r));
    // Over twenty draws, an axis that turns must give a nonzero angle at least once, while an axis
    // left out must be exactly 0 in every draw.
    bool moved[3] = {false, false, false};
    for (int i = 0; i < 20; ++i) {
      const Vec3 e = ParticlePoolObject::RandomAngles(c.r, world().random());
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(e[k], 0.0f);
        EXPECT_LE(e[k], 361.0f);
        if (e[k] != 0.0f) moved[k] = true;
      }
    }
    EXPECT_EQ(moved[0], c.x);
    EXPECT_EQ(moved[1], c.y);
    EXPECT_EQ(moved[2], c.z);
  }
  // A spawn's own rotation is replaced by a pure yaw.
  ParticlePoolObject* p = Prepared("FxHitMetal");
  p->randomRotation = Rotation::Random_Y;
  engine::Transform* t = pool().Spawn("FxHitMetal", Vec3(0), engine::Euler(40, 0, 30));
  // A pure yaw leaves the up vector's y at 1. The tilt passed to Spawn, had it survived, would
  // bring it down to cos 40° × cos 30°, about 0.66.
  EXPECT_NEAR(engine::Rotate(t->rotation(), engine::vec3::up).y, 1.0f, 1e-5f);
}

TEST_F(PooledParticlesTest, ALifetimeReturnsTheEffectWhetherOrNotItsParticlesLive) {
  ParticlePoolObject* p = Prepared("FxHitMetal");
  p->lifeTime = 2.0f;
  // Looping keeps particles alive past two seconds, so the return checked below comes from
  // lifeTime and not from the effect running out.
  p->GetComponent<engine::ParticleSystem>()->loop = true;
  engine::Transform* t = pool().Spawn("FxHitMetal", Vec3(0), engine::kIdentity);
  RunFor(1.9f);
  EXPECT_TRUE(pool().IsSpawned(t));
  EXPECT_GT(p->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
  RunFor(0.2f);
  EXPECT_FALSE(pool().IsSpawned(t));
  EXPECT_EQ(p->GetComponent<engine::ParticleSystem>()->particleCount(), 0);  // cleared
}

TEST_F(PooledParticlesTest, WithoutALifetimeEffectsGoBackWhenTheirParticlesDieAndLoopingOnesStillEnd) {
  ParticlePoolObject* p = Prepared("FxHitMetal");
  p->lifeTime = 0.0f;
  engine::Transform* t = pool().Spawn("FxHitMetal", Vec3(0), engine::kIdentity);
  RunFor(0.5f);  // emitting 0.4 s, particles live 0.8 s
  EXPECT_TRUE(pool().IsSpawned(t));
  // The last particles leave at about 0.4 s and are dead by about 1.2 s, well before the 2.0 s
  // reached here.
  RunFor(1.5f);
  EXPECT_FALSE(pool().IsSpawned(t));

  p->GetComponent<engine::ParticleSystem>()->loop = true;
  // The result is dropped because t already points at the object the pool is expected to hand out
  // again.
  pool().Spawn("FxHitMetal", Vec3(0), engine::kIdentity);
  // A looping system never runs out of particles, so a time limit has to end it: still out after
  // 29.0 s, back by 30.6 s.
  RunFor(29.0f);
  EXPECT_TRUE(pool().IsSpawned(t));
  RunFor(1.6f);
  EXPECT_FALSE(pool().IsSpawned(t));
}

TEST_F(PooledParticlesTest, ARealTimeEffectMovesAndEndsWhileTheGameIsPaused) {
  ParticlePoolObject* p = Prepared("FxHitMetal");
  p->timeScaleIndependent = true;
  p->lifeTime = 1.0f;
  world().time().SetTimeScale(0.0f);
  engine::Transform* t = pool().Spawn("FxHitMetal", Vec3(0), engine::kIdentity);
  auto* ps = p->GetComponent<engine::ParticleSystem>();
  // One step first, so that t0 is read from a system that is already under way.
  Step();
  const float t0 = ps->time();
  RunFor(0.2f);
  // At least 0.15 s of the 0.2 s must show on the system's clock; the rest is slack for frame
  // steps. On scaled time it would not move at all.
  EXPECT_GT(ps->time(), t0 + 0.15f);
  RunFor(1.0f);
  EXPECT_FALSE(pool().IsSpawned(t));
}

TEST_F(PooledParticlesTest, TimedParticlesHideTheirRendererAndShowItOnTheNextSpawn) {
  engine::Transform* t = pool().Spawn("FxShotgunBlast", Vec3(0), engine::kIdentity);
  auto* timed = t->gameObject().GetComponent<TimedParticles>();
  ASSERT_NE(timed, nullptr);
  timed->SetTimer(4.0f * 0.025f);
  // The timer is 4 × 0.025 = 0.1 s, so the renderer is still on at 0.05 s and off at 0.15 s.
  RunFor(0.05f);
  EXPECT_TRUE(timed->pRenderer->enabled());
  RunFor(0.1f);
  EXPECT_FALSE(timed->pRenderer->enabled());
  pool().Despawn(t);
  pool().Spawn("FxShotgunBlast", Vec3(0), engine::kIdentity);
  // The renderer was off when the object went back, so without a reset a reused blast would stay
  // invisible. No step runs in between, so the reset has to happen within Spawn itself.
  EXPECT_TRUE(timed->pRenderer->enabled());
}

TEST_F(PooledParticlesTest, RampDownStartsAfterItsDelayAndRunsDryOverItsTime) {
  engine::GameObject* go = Make("Fountain");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  // Left to itself the system would start at once and hide whether the ramp component's delay
  // works.
  ps->playOnAwake = false;
  ps->rateMin = ps->rateMax = 20.0f;
  auto* ramp = go->AddComponent<RampDownParticle>();
  ramp->delayTime = 1.0f;
  // This delay is counted after delayTime: the system plays from 1.0 s, the rate starts to fall at
  // 1.0 + 2.0 = 3.0 s and reaches 0 at 4.0 s.
  ramp->delayPlusTime = 2.0f;
  ramp->rampDownTime = 1.0f;
  RunFor(0.9f);
  EXPECT_FALSE(ps->isPlaying());
  RunFor(0.2f);
  EXPECT_TRUE(ps->isPlaying());
  RunFor(1.8f);  // 2.9 s
  EXPECT_FLOAT_EQ(ps->rateMax, 20.0f);
  RunFor(0.6f);  // 3.5 s: half way down
  // The rate falls by 20 in one second, so a tolerance of 1.5 allows for 0.075 s of frame
  // rounding.
  EXPECT_NEAR(ps->rateMax, 10.0f, 1.5f);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(ps->rateMax, 0.0f);
  EXPECT_FLOAT_EQ(ps->rateMin, 0.0f);
}

TEST_F(PooledParticlesTest, GunParticlesSwitchAndBurstWhileRainKeepsItsEmittersAsTheyAre) {
  engine::GameObject* gun = Make("Muzzle");
  auto* flash = gun->AddComponent<engine::ParticleSystem>();
  flash->playOnAwake = false;
  auto* group = gun->AddComponent<GunParticles>();
  Step();
  ASSERT_EQ(group->emitters.size(), 1u);  // collected before the first frame
  EXPECT_FALSE(flash->isPlaying());
  group->ChangeState(true);
  EXPECT_TRUE(flash->isPlaying());
  group->ChangeState(false);
  EXPECT_FALSE(flash->isPlaying());
  // The same state again leaves the emitters alone.
  flash->Play(false);
  group->ChangeState(false);
  EXPECT_TRUE(flash->isPlaying());
  flash->Stop(false, true);
  // A fixed burst is the top count; a random one is drawn from the bottom count up to but not
  // including the top.
  group->Emit();
  EXPECT_EQ(flash->particleCount(), 15);
  group->randomEmission = true;
  // Both start outside the possible counts, 10 to 14, so the first burst replaces them. With 200
  // draws over five values, missing either end is next to impossible.
  int low = 100, high = 0;
  for (int i = 0; i < 200; ++i) {
    // Without clearing, the bursts would add up and the count would no longer be that of one draw.
    flash->Clear();
    group->Emit();
    low = std::min(low, flash->particleCount());
    high = std::max(high, flash->particleCount());
  }
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 14);

  engine::GameObject* sky = Make("Rain");
  auto* drops = sky->AddComponent<engine::ParticleSystem>();
  auto* rain = sky->AddComponent<RainParticles>();
  Step(2);
  EXPECT_TRUE(drops->isPlaying());
  // Unlike the gun's group, which collected its system, the rain's list stays empty, so the drops
  // keep playing as they started.
  EXPECT_TRUE(rain->emitters.empty());
  EXPECT_EQ(rain->xform(), &sky->transform());
}

TEST_F(PooledParticlesTest, SystemsWithoutTimeScaleRunOnRealTime) {
  engine::GameObject* go = Make("Menu");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  go->AddComponent<ParticleSystemNoTimeScale>();
  world().time().SetTimeScale(0.0f);
  RunFor(1.0f);
  EXPECT_NEAR(ps->time(), 1.0f, 0.1f);
}

}  // namespace
}  // namespace vorlane
