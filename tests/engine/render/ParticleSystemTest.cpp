/*
 * Checks the life of particles: emission by hand and by rate, play and stop, ageing, motion and
 * colour, with a short test of line positions as well. Tests set up a system, start it with Play,
 * Emit or Simulate, advance the world in fixed steps and count what is left. The counts are exact
 * because the rate is constant and the step lengths are chosen.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"

using engine::ParticleSystem;

class ParticleSystemTest : public engine::testing::TestWorld {
 protected:
  // Hides the base fixture's Make. Equal minimum and maximum rates leave nothing to chance in the
  // number emitted.
  ParticleSystem* Make(bool loop, float duration, float lifetime, float rate) {
    auto* p = MakeWith<ParticleSystem>("Sparks");
    p->playOnAwake = false;
    p->loop = loop;
    p->duration = duration;
    p->startLifetime = lifetime;
    p->rateMin = p->rateMax = rate;
    return p;
  }
};

TEST_F(ParticleSystemTest, EmittedParticlesLiveOutTheirLifetime) {
  ParticleSystem* p = Make(false, 1.0f, 0.5f, 0.0f);
  Step();
  p->Emit(30);
  EXPECT_EQ(p->particleCount(), 30);
  EXPECT_FALSE(p->isPlaying());  // emitting needs no play
  EXPECT_TRUE(p->IsAlive());
  Step(10, 0.04f);  // 0.4 s
  EXPECT_EQ(p->particleCount(), 30);
  Step(3, 0.04f);  // past 0.5 s
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, RateOverTimeAndTheEndOfAOneShot) {
  ParticleSystem* p = Make(false, 1.0f, 2.0f, 20.0f);
  p->Play();
  Step(10, 0.05f);  // half a second at 20 per second
  EXPECT_EQ(p->particleCount(), 10);
  EXPECT_TRUE(p->isEmitting());
  Step(20, 0.05f);  // the duration is over: no more emission
  // The duration of 1 s at 20 per second gives 20, and none has reached its 2 s lifetime after 1.5
  // s.
  EXPECT_EQ(p->particleCount(), 20);
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());  // until the last particle is gone
  // Ends at 3.5 s, past the 3 s at which the last particle can die.
  RunFor(2.0f, 0.05f);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieAndClearRemovesThem) {
  ParticleSystem* p = Make(true, 1.0f, 1.0f, 10.0f);
  p->Play();
  Step(10, 0.05f);
  EXPECT_EQ(p->particleCount(), 5);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->IsAlive());
  Step(10, 0.05f);
  // Only 1 s has passed since Play, so even the oldest of the five is still within its lifetime.
  EXPECT_EQ(p->particleCount(), 5);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
  p->Emit(2000);
  // Emit stops at the limit rather than growing the list.
  EXPECT_EQ(p->particleCount(), p->maxParticles);
}

TEST_F(ParticleSystemTest, ScaledSystemsStandAtTimeScaleZeroAndSimulateRunsByHand) {
  ParticleSystem* p = Make(true, 1.0f, 5.0f, 10.0f);
  p->Play();
  world().time().SetTimeScale(0.0f);
  Step(10);
  EXPECT_EQ(p->particleCount(), 0);
  p->Simulate(1.0f, true, true);
  // One simulated second at 10 per second, although the time scale is zero.
  EXPECT_EQ(p->particleCount(), 10);
  world().time().SetTimeScale(1.0f);
  Step(10);  // a simulated system doesn't also advance itself
  EXPECT_EQ(p->particleCount(), 10);
  p->Play();
  Step(3, 0.1f);
  // Play hands the system back to the frame loop: 0.3 s adds 3 to the 10 already there.
  EXPECT_EQ(p->particleCount(), 13);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildren) {
  ParticleSystem* root = Make(true, 1.0f, 1.0f, 10.0f);
  auto* child = MakeWith<ParticleSystem>("Smoke");
  child->playOnAwake = false;
  child->transform().SetParent(&root->transform());
  root->Play();
  EXPECT_TRUE(child->isPlaying());
  root->Stop(true, true);
  EXPECT_FALSE(child->isPlaying());
  // With false the call stays on the root, so the child remains stopped.
  root->Play(false);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_TRUE(root->IsAlive(false));
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsEachTimeTheObjectIsActivated) {
  auto* p = MakeWith<ParticleSystem>("Blood");
  p->loop = false;
  p->duration = 0.2f;
  p->startLifetime = 0.1f;
  // Playing on awake begins with the first frame, not when the component is added.
  EXPECT_FALSE(p->isPlaying());
  Step();
  EXPECT_TRUE(p->isPlaying());
  p->Emit(5);  // emitted right after a spawn, before its first frame
  RunFor(1.0f);
  EXPECT_FALSE(p->IsAlive());
  // Back to the pool and out again: it plays from the start.
  p->gameObject().SetActive(false);
  p->gameObject().SetActive(true);
  p->Emit(3);
  Step();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_TRUE(p->isEmitting());
  // The three emitted before the restart must not be wiped by it.
  EXPECT_GE(p->particleCount(), 3);
}

TEST(LineRendererTest, PositionsOutsideTheListAreIgnored) {
  engine::LineRenderer line;
  line.SetPositionCount(2);
  line.SetPosition(1, {0, 0, 5});
  // Index 7 is outside a list of two, so nothing is stored and the list does not grow.
  line.SetPosition(7, {1, 1, 1});
  EXPECT_EQ(line.GetPosition(1), engine::Vec3(0, 0, 5));
  EXPECT_EQ(line.GetPosition(-1), engine::Vec3(0.0f));
  // A negative count is treated as zero.
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 0);
}

// Particles leave the emitter along its up within the cone, keep their speed, fall by the
// gravity modifier and fade from the start colour to the end colour.
TEST_F(ParticleSystemTest, ParticlesFlyFallAndFade) {
  ParticleSystem* p = Make(false, 1.0f, 1.0f, 0.0f);
  p->transform().SetPosition({1, 2, 3});
  p->startSpeed = 4.0f;
  p->startSize = 0.5f;
  // A cone of zero degrees sends every particle straight up, so the whole speed is in y.
  p->shapeAngle = 0.0f;
  p->gravityModifier = 1.0f;
  p->startColor = engine::Color{1, 0, 0, 1};
  p->endColor = engine::Color{0, 0, 1, 0};
  Step();
  p->Emit(5);
  ASSERT_EQ(p->particleCount(), 5);
  for (const engine::Particle& pt : p->particles()) {
    // No frame has run since Emit, so the particles are still exactly at the emitter.
    EXPECT_EQ(pt.position, engine::Vec3(1, 2, 3));
    EXPECT_NEAR(pt.velocity.y, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pt.size, 0.5f);
  }
  Step(10, 0.05f);  // half a second: v = 4 - 9.81 t
  for (const engine::Particle& pt : p->particles()) {
    EXPECT_NEAR(pt.velocity.y, 4.0f - 9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(pt.position.x, 1.0f, 1e-5f);
    // The rise is about 2 - 1.23 = 0.77, so they are still above their start although already
    // falling.
    EXPECT_GT(pt.position.y, 2.0f);
    engine::Color c = p->ColorAt(pt);
    // Half of the 1 s lifetime has gone, so the colour is midway: red from 1 to 0.5, alpha
    // likewise.
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  }
  p->shapeAngle = 45.0f;
  p->Emit(20);
  ASSERT_EQ(p->particleCount(), 25);
  // Starts at 5 to skip the first particles, which are falling by now and would fail the cone
  // check.
  for (size_t i = 5; i < p->particles().size(); ++i) {
    const engine::Particle& pt = p->particles()[i];
    // Within 45 degrees of up.
    EXPECT_GE(pt.velocity.y, glm::length(glm::vec2(pt.velocity.x, pt.velocity.z)) - 1e-4f);
  }
}
