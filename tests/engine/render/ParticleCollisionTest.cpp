/*
 * Checks that falling particles land on solid colliders when collision is on and pass through them
 * when it is off. The fixture builds a floor, a trigger in the path and a particle system above
 * them; the tests emit one particle, step the world for a second or more and read the particle's
 * state and the landing log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

// Names every object a particle of its system came down on.
class LandingLog : public Component, public ParticleCollisionListener {
  VORLANE_COMPONENT(LandingLog)

 public:
  // Appends on every call, so a repeated landing would show up as a second entry.
  void OnParticleCollision(GameObject& other) override { landed.push_back(other.name()); }
  std::vector<std::string> landed;
};

class ParticleCollisionTest : public engine::testing::TestWorld {
 protected:
  ParticleCollisionTest() { world().System<PhysicsWorld>(); }

  // A one-particle emitter 1 above a floor whose top is at y = 0, falling under gravity.
  ParticleSystem* Casing(bool collide) {
    // Centred at -0.5 and 1 high, the box spans y from -1 to 0.
    GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
    floor->AddComponent<BoxCollider>()->size = Vec3(10.0f, 1.0f, 10.0f);
    // Spans y from 0.4 to 0.6, right in the particle's path.
    GameObject* trigger = Make("Sensor", Vec3(0.0f, 0.5f, 0.0f));
    auto* box = trigger->AddComponent<BoxCollider>();
    box->size = Vec3(2.0f, 0.2f, 2.0f);
    box->isTrigger = true;
    auto* p = MakeWith<ParticleSystem>("Casings", Vec3(0.0f, 1.0f, 0.0f));
    p->playOnAwake = false;
    p->startLifetime = 3.0f;
    p->startSpeed = 0.0f;
    p->gravityModifier = 1.0f;
    p->collision = collide;
    log = p->gameObject().AddComponent<LandingLog>();
    Step();
    return p;
  }

  // Null until Casing has run.
  LandingLog* log = nullptr;
};

TEST_F(ParticleCollisionTest, AFallingParticleLandsOnTheFirstSolidColliderBelowOnce) {
  ParticleSystem* p = Casing(true);
  p->Emit(1);
  // Falling 1 unit takes about 0.45 s, so the particle has landed well before this second is over.
  Step(60, 1.0f / 60.0f);
  ASSERT_EQ(p->particleCount(), 1);
  const Particle& c = p->particles()[0];
  EXPECT_TRUE(c.landed);
  EXPECT_NEAR(c.position.y, 0.0f, 0.01f);
  EXPECT_EQ(c.velocity, Vec3(0.0f));
  // The trigger on the way did not stop it.
  EXPECT_EQ(log->landed, std::vector<std::string>{"Floor"});
  Step(30, 1.0f / 60.0f);
  EXPECT_EQ(log->landed.size(), 1u);
  EXPECT_NEAR(p->particles()[0].position.y, 0.0f, 0.01f);
}

TEST_F(ParticleCollisionTest, WithoutCollisionParticlesFallThrough) {
  ParticleSystem* p = Casing(false);
  p->Emit(1);
  Step(60, 1.0f / 60.0f);
  ASSERT_EQ(p->particleCount(), 1);
  // Below the floor's underside, so it has passed right through.
  EXPECT_LT(p->particles()[0].position.y, -1.0f);
  EXPECT_FALSE(p->particles()[0].landed);
  EXPECT_TRUE(log->landed.empty());
}

}  // namespace
