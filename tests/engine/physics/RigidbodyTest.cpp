/*
 * Drives rigid bodies through a Bullet-backed physics world and compares their motion with values
 * worked out by hand. Most tests build a small scene with the fixture's helpers, run a number of
 * fixed steps of 0.02 s, then read transforms and velocities back. Others look beneath the engine
 * at Bullet's own objects, to check that they lead back to the right colliders and that equal
 * bodies share a shape. Changes made between steps, such as a new collider or radius, are checked
 * on Bullet's side after a further step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class RigidbodyTest : public engine::testing::TestWorld {
 protected:
  RigidbodyTest() { world().System<PhysicsWorld>(); }
  // A 20 x 1 x 20 static floor whose top is at y = 0.
  GameObject* Floor() {
    GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
    floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    return floor;
  }
  // A sphere that falls under gravity. Its centre rests one radius above the floor, so at y = 0.5
  // by default.
  Rigidbody* Ball(Vec3 at, float radius = 0.5f) {
    GameObject* go = Make("Ball", at);
    go->AddComponent<SphereCollider>()->radius = radius;
    return go->AddComponent<Rigidbody>();
  }
  // A box body with gravity off, so that its velocity changes only through what the test does to
  // it, apart from drag.
  Rigidbody* FloatingBody(const char* name = "Body", Vec3 at = Vec3(0.0f, 5.0f, 0.0f)) {
    GameObject* go = Make(name, at);
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    return rb;
  }
  // Fifty steps make one second.
  void FixedSteps(int n) { Step(n, 0.02f); }
};

TEST_F(RigidbodyTest, SphereFallsOntoBoxAndRestsOnItsTop) {
  Floor();
  Rigidbody* ball = Ball(Vec3(0.0f, 3.0f, 0.0f));
  // Ten steps are 0.2 s, giving about -1.96 m/s and a drop of about 0.22 m, so the ball is still
  // in the air.
  FixedSteps(10);
  EXPECT_LT(ball->transform().position().y, 3.0f);
  EXPECT_LT(ball->velocity().y, -1.0f);
  // The 2.5 m fall takes about 0.7 s; the rest of the four seconds is for settling.
  FixedSteps(190);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(ball->velocity().y, 0.0f, 0.05f);
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, FreeFallFollowsGravityWithOneStepPerFixedStep) {
  Rigidbody* ball = Ball(Vec3(0.0f, 100.0f, 0.0f));
  FixedSteps(50);  // one second
  // Semi-implicit Euler: v = g t, y drops by g dt^2 n(n+1)/2.
  EXPECT_NEAR(ball->velocity().y, -9.81f, 1e-3f);
  // The drop is 9.81 * 0.0004 * 1275 = 5.003 m. The exact parabola would give 4.905 m, so the
  // tight tolerance also pins down the integration scheme and the step count.
  EXPECT_NEAR(ball->transform().position().y, 100.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
  EXPECT_EQ(world().System<PhysicsWorld>().DebugView().steps, 50);
}

TEST_F(RigidbodyTest, KinematicBodyMovedByMovePositionPushesADynamicOne) {
  Floor();
  GameObject* pusher = Make("Pusher", Vec3(-2.0f, 0.5f, 0.0f));
  pusher->AddComponent<BoxCollider>();
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  Rigidbody* crate = Ball(Vec3(0.0f, 0.5f, 0.0f));
  crate->gameObject().SetName("Crate");
  FixedSteps(20);  // settle
  const float startX = crate->transform().position().x;
  Vec3 p = pusher->transform().position();
  // The target advances 100 * 0.03 = 3 m, from x = -2 to 1. The pusher's face starts at -1.5 and
  // the ball's edge at -0.5, so the first metre closes the gap and about two metres of pushing
  // remain, enough for the 1.5 m asked below.
  for (int i = 0; i < 100; ++i) {
    p.x += 0.03f;  // 1.5 m/s
    kin->MovePosition(p);
    FixedSteps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, -2.0f + 3.0f, 1e-4f);
  EXPECT_GT(crate->transform().position().x, startX + 1.5f);
  // Never inside the pusher.
  EXPECT_GT(crate->transform().position().x, pusher->transform().position().x + 0.9f);
}

TEST_F(RigidbodyTest, ForceModesGiveTheExpectedVelocities) {
  struct Case {
    ForceMode mode;
    Vec3 push;
    float mass;
    Vec3 expected;  // after one step without gravity
  };
  // Impulse divides by mass: 3 / 4 = 0.75. Force divides by mass and acts for one step: 100 / 2 *
  // 0.02 = 1. Acceleration ignores the mass of 7: 50 * 0.02 = 1. VelocityChange is taken as it is.
  const Case cases[] = {
      {ForceMode::VelocityChange, Vec3(3.0f, 0.0f, 0.0f), 4.0f, Vec3(3.0f, 0.0f, 0.0f)},
      {ForceMode::Impulse, Vec3(3.0f, 0.0f, 0.0f), 4.0f, Vec3(0.75f, 0.0f, 0.0f)},
      {ForceMode::Force, Vec3(0.0f, 0.0f, 100.0f), 2.0f, Vec3(0.0f, 0.0f, 1.0f)},  // F/m dt
      {ForceMode::Acceleration, Vec3(0.0f, 50.0f, 0.0f), 7.0f, Vec3(0.0f, 1.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    Rigidbody* rb = FloatingBody();
    rb->mass = c.mass;
    rb->drag = 0.0f;
    FixedSteps(1);
    rb->AddForce(c.push, c.mode);
    // Force and Acceleration act over time, so their effect can be read only after a step.
    FixedSteps(1);
    const Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << EnumToString(c.mode);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << EnumToString(c.mode);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << EnumToString(c.mode);
    // The next case makes its body at the same spot; one left here would overlap it and disturb
    // the velocity.
    world().DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ImmediateModesChangeTheVelocityAtOnce) {
  Rigidbody* rb = FloatingBody();
  rb->mass = 2.0f;
  // No step is run in this test: 4 / 2 = 2 m/s must be readable straight after the call.
  rb->AddForce(Vec3(0.0f, 0.0f, 4.0f), ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
  rb->AddForce(Vec3(1.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragDt) {
  Rigidbody* rb = FloatingBody();
  rb->drag = 5.0f;
  rb->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  FixedSteps(1);
  // 10 / (1 + 5 * 0.02) = 10 / 1.1, about 9.09 m/s.
  EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-4f);
}

TEST_F(RigidbodyTest, MaxAngularVelocityCapsASpin) {
  Rigidbody* rb = FloatingBody();
  // With no angular drag, the cap alone decides the spin that is measured.
  rb->angularDrag = 0.0f;
  rb->SetMaxAngularVelocity(18.0f);
  rb->SetAngularVelocity(Vec3(0.0f, 40.0f, 0.0f));
  // The cap applies when the spin is set, before any step: 40 becomes 18.
  EXPECT_NEAR(Magnitude(rb->angularVelocity()), 18.0f, 1e-4f);
  rb->AddTorque(Vec3(0.0f, 500.0f, 0.0f), ForceMode::VelocityChange);
  FixedSteps(3);
  EXPECT_NEAR(Magnitude(rb->angularVelocity()), 18.0f, 1e-3f);
  // Lowering the cap must also cut the spin the body already has, again without a step.
  rb->SetMaxAngularVelocity(1.5f);
  EXPECT_NEAR(Magnitude(rb->angularVelocity()), 1.5f, 1e-4f);
  // The default cap is 7 rad/s.
  Rigidbody* other = FloatingBody("Other", Vec3(10.0f, 5.0f, 0.0f));
  other->AddTorque(Vec3(100.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
  FixedSteps(1);
  EXPECT_NEAR(Magnitude(other->angularVelocity()), 7.0f, 0.01f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesStayFrozen) {
  Floor();
  GameObject* go = Make("Player", Vec3(0.0f, 1.0f, 0.0f));
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->radius = 0.3f;
  // Centred at y = 1 with a height of 1.8, the capsule starts with its lower end at 0.1, just
  // clear of the floor.
  capsule->height = 1.8f;
  capsule->center = Vec3(0.0f, 0.0f, 0.0f);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->constraints = kFreezeRotationX | kFreezeRotationZ;
  rb->SetMaxAngularVelocity(20.0f);
  FixedSteps(5);
  // A push off the centre and a tilting spin: only the yaw survives.
  rb->AddForceAtPosition(Vec3(20.0f, 0.0f, 0.0f), go->transform().position() + Vec3(0, 0.8f, 0.3f),
                         ForceMode::Impulse);
  rb->SetAngularVelocity(Vec3(3.0f, 2.0f, 3.0f));
  // Compared exactly: the frozen components must be removed by the setter itself, not worn down by
  // later steps.
  EXPECT_EQ(rb->angularVelocity().x, 0.0f);
  EXPECT_EQ(rb->angularVelocity().z, 0.0f);
  FixedSteps(50);
  // The body's up axis stays vertical only if neither X nor Z rotation crept in over the 50 steps.
  const Vec3 up = go->transform().up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-6f);
  EXPECT_GT(Angle(go->transform().forward(), vec3::forward), 5.0f);  // it did turn about y
}

TEST_F(RigidbodyTest, FrozenPositionAxisKeepsTheBodyOnItsPlane) {
  Rigidbody* rb = Ball(Vec3(0.0f, 5.0f, 0.0f));
  // The freeze must hold against both gravity and the upward 10 m/s of the push, while x stays
  // free: 25 steps at 1 m/s is 0.5 m.
  rb->constraints = kFreezePositionY;
  rb->AddForce(Vec3(1.0f, 10.0f, 0.0f), ForceMode::VelocityChange);
  FixedSteps(25);
  EXPECT_NEAR(rb->transform().position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->transform().position().x, 0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* rb = FloatingBody();
  rb->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  FixedSteps(1);
  rb->transform().SetPosition(Vec3(50.0f, 2.0f, 0.0f));
  FixedSteps(1);
  // The new position plus one step of the kept velocity: 50 + 1 * 0.02.
  EXPECT_NEAR(rb->transform().position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb->transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

// A body Bullet leaves bit for bit where it was keeps its transform as written; a teleport of
// the body or a move of its trigger still takes the trigger along.
TEST_F(RigidbodyTest, ABodyAtRestIsNotRewrittenAndItsTriggerFollowsMoves) {
  Rigidbody* rb = FloatingBody();
  // Keeps the body from falling asleep, so that the unchanged transform below is not merely the
  // result of sleep.
  rb->sleepThreshold = 0.0f;
  GameObject* zone = Make("Zone");
  zone->transform().SetParent(&rb->transform(), false);
  zone->transform().SetLocalPosition(Vec3(3.0f, 0.0f, 0.0f));
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  FixedSteps(5);
  // An equal version number after three more steps shows that the transform was not written at
  // all, which comparing positions could not show.
  const std::uint32_t still = rb->transform().version();
  FixedSteps(3);
  EXPECT_EQ(rb->transform().version(), still);
  // Tells whether a small sphere at the point overlaps the trigger. Triggers have to be asked for
  // explicitly here, or the query could pass over the zone.
  const auto zoneAt = [&](Vec3 p) {
    const auto found = Physics::OverlapSphere(p, 0.1f, Physics::AllLayers,
                                              QueryTriggerInteraction::Collide);
    return std::find(found.begin(), found.end(), trigger) != found.end();
  };
  EXPECT_TRUE(zoneAt(Vec3(3.0f, 5.0f, 0.0f)));
  // The zone sits 3 m along x from the body, so moving the body to z = 10 must take it to (3, 5,
  // 10) and leave nothing at the old place.
  rb->transform().SetPosition(Vec3(0.0f, 5.0f, 10.0f));
  FixedSteps(2);
  EXPECT_TRUE(zoneAt(Vec3(3.0f, 5.0f, 10.0f)));
  EXPECT_FALSE(zoneAt(Vec3(3.0f, 5.0f, 0.0f)));
  // Now only the child moves while its body stays put, so the body's own motion cannot be what
  // updates the trigger.
  zone->transform().SetLocalPosition(Vec3(-3.0f, 0.0f, 0.0f));
  FixedSteps(2);
  EXPECT_TRUE(zoneAt(Vec3(-3.0f, 5.0f, 10.0f)));
  EXPECT_FALSE(zoneAt(Vec3(3.0f, 5.0f, 10.0f)));
}

TEST_F(RigidbodyTest, ChildColliderBelongsToTheParentsBody) {
  Floor();
  GameObject* root = Make("Enemy", Vec3(0.0f, 3.0f, 0.0f));
  auto* rb = root->AddComponent<Rigidbody>();
  // Without the freeze the box could tip on landing, and the root's height would no longer follow
  // from the box's.
  rb->constraints = kFreezeRotation;
  GameObject* child = Make("Hull");
  child->transform().SetParent(&root->transform(), false);
  child->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
  auto* box = child->AddComponent<BoxCollider>();
  FixedSteps(150);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  // The box (1 m, 0.5 m above the root) rests on the floor: the root ends at y = 0.
  EXPECT_NEAR(root->transform().position().y, 0.0f, 0.03f);
  EXPECT_NEAR(child->transform().position().y, 0.5f, 0.03f);
  const auto view = world().System<PhysicsWorld>().DebugView();
  // Only the enemy counts as a body: the floor has a collider but no rigidbody.
  ASSERT_EQ(view.bodies.size(), 1u);
  EXPECT_EQ(view.bodies[0].colliders, 1);
}

// Bullet's objects carry the engine's marks: a body of one collider leads to that collider,
// a static collider's object to itself, and a body that loses its only collider to nothing.
TEST_F(RigidbodyTest, BulletObjectsLeadBackToTheirColliders) {
  GameObject* floor = Floor();
  Rigidbody* ball = Ball(Vec3(0.0f, 3.0f, 0.0f));
  auto& physics = world().System<PhysicsWorld>();
  FixedSteps(1);
  const auto& objects = physics.bullet().getCollisionObjectArray();
  // One Bullet object for the floor and one for the ball. The loop relies on no order between them
  // and tells them apart by their user index.
  ASSERT_EQ(objects.size(), 2);
  const btCollisionObject* ballObject = nullptr;
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    const bool isBody = o->getUserIndex() != PhysicsWorld::kColliderObject;
    if (isBody) {
      // Fails if a second object also claims to be a body.
      EXPECT_EQ(ballObject, nullptr);
      ballObject = o;
      EXPECT_EQ(o->getUserIndex(), PhysicsWorld::kSoleColliderBody);
    }
    GameObject* owner = isBody ? &ball->gameObject() : floor;
    EXPECT_EQ(physics.ColliderOf(o, 0), owner->GetComponent<Collider>());
  }
  ASSERT_NE(ballObject, nullptr);

  // A second collider makes it a body of parts, each found by its index.
  auto* second = ball->gameObject().AddComponent<BoxCollider>();
  second->center = {0.0f, 1.0f, 0.0f};
  FixedSteps(1);
  // The pointer taken before the second collider was added is still used here, so the test also
  // relies on the body keeping its Bullet object when its shape changes.
  EXPECT_EQ(ballObject->getUserIndex(), PhysicsWorld::kBodyObject);
  // Which collider gets which index is left open; they must only differ, and one must be the new
  // box.
  Collider* parts[2] = {physics.ColliderOf(ballObject, 0), physics.ColliderOf(ballObject, 1)};
  EXPECT_NE(parts[0], parts[1]);
  EXPECT_TRUE(parts[0] == second || parts[1] == second);

  // Both gone: the body leads to no collider, and steps and rays go on.
  world().DestroyImmediate(second);
  world().DestroyImmediate(ball->gameObject().GetComponent<Collider>());
  FixedSteps(2);
  // With no collider left the body carries the general body mark, not the sole-collider one, and
  // the lookup gives null.
  EXPECT_EQ(ballObject->getUserIndex(), PhysicsWorld::kBodyObject);
  EXPECT_EQ(physics.ColliderOf(ballObject, 0), nullptr);
  RaycastHit hit;
  // Cast from above the ball's position, the ray must go past the body without a collider and
  // strike the floor.
  ASSERT_TRUE(physics.Raycast(ball->transform().position() + Vec3(0.0f, 5.0f, 0.0f),
                              Vec3(0.0f, -1.0f, 0.0f), &hit, 20.0f));
  EXPECT_EQ(hit.collider.Get(), floor->GetComponent<Collider>());
}

// Bodies of one collider of the same kind, size and layer share one Bullet shape; a body
// whose collider changes size moves to another, and the first goes on with its own.
TEST_F(RigidbodyTest, BodiesOfOneColliderOfTheSameSizeShareAShape) {
  const int decor = world().layers().NameToLayer("Decor");
  // An unknown name gives a negative number, which must not be set as a layer.
  ASSERT_GE(decor, 0);
  Rigidbody* a = Ball(Vec3(0.0f, 5.0f, 0.0f));
  Rigidbody* b = Ball(Vec3(3.0f, 5.0f, 0.0f));
  Rigidbody* bigger = Ball(Vec3(6.0f, 5.0f, 0.0f), 0.7f);
  Rigidbody* elsewhere = Ball(Vec3(9.0f, 5.0f, 0.0f));
  elsewhere->gameObject().SetLayer(decor);
  auto& physics = world().System<PhysicsWorld>();
  // Finds a body's Bullet shape by walking the world's objects and matching the rigidbody of each
  // one's first collider. Gives null when none matches; objects without a collider are skipped.
  const auto shapeOf = [&](const Rigidbody* rb) -> const btCollisionShape* {
    const auto& objects = physics.bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const Collider* c = physics.ColliderOf(objects[i], 0);
      if (c && c->attachedRigidbody() == rb) return objects[i]->getCollisionShape();
    }
    return nullptr;
  };
  FixedSteps(1);
  // Two failed lookups would compare equal as null, so a real shape is required before the sharing
  // checks.
  ASSERT_NE(shapeOf(a), nullptr);
  EXPECT_EQ(shapeOf(a), shapeOf(b));
  EXPECT_NE(shapeOf(a), shapeOf(bigger));
  EXPECT_NE(shapeOf(a), shapeOf(elsewhere));

  // The ball now matches the 0.7 one and must move to that shape. Resizing the shared shape in
  // place would have changed the first ball too, which the radius check below rules out.
  b->gameObject().GetComponent<SphereCollider>()->radius = 0.7f;
  FixedSteps(1);
  EXPECT_EQ(shapeOf(b), shapeOf(bigger));
  EXPECT_NE(shapeOf(a), shapeOf(b));
  ASSERT_NE(shapeOf(a), nullptr);
  EXPECT_EQ(shapeOf(a)->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
  EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(shapeOf(a))->getRadius(), 0.5f);

  // Each still falls as its own size says: a ray finds the top of each.
  world().DestroyImmediate(&bigger->gameObject());
  // The destroyed body shared its shape with the resized ball, so the step and the rays below show
  // that the shape outlives one of its users.
  FixedSteps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(b->transform().position() + Vec3(0.0f, 5.0f, 0.0f),
                              Vec3(0.0f, -1.0f, 0.0f), &hit, 20.0f));
  // Straight down through the centre, the ray meets the sphere one radius above it: 0.7 here, 0.5
  // for the other ball.
  EXPECT_NEAR(hit.point.y, b->transform().position().y + 0.7f, 1e-3f);
  ASSERT_TRUE(physics.Raycast(a->transform().position() + Vec3(0.0f, 5.0f, 0.0f),
                              Vec3(0.0f, -1.0f, 0.0f), &hit, 20.0f));
  EXPECT_NEAR(hit.point.y, a->transform().position().y + 0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, SwitchingTheObjectOffTakesTheBodyOutAndBack) {
  Rigidbody* rb = Ball(Vec3(0.0f, 10.0f, 0.0f));
  FixedSteps(10);
  rb->gameObject().SetActive(false);
  // Read after switching off and compared exactly later: ten steps must not move the object at
  // all.
  const float y = rb->transform().position().y;
  FixedSteps(10);
  EXPECT_EQ(rb->transform().position().y, y);
  // The body is gone from the world's list while its object is off, not just held still.
  EXPECT_TRUE(world().System<PhysicsWorld>().DebugView().bodies.empty());
  rb->gameObject().SetActive(true);
  FixedSteps(10);
  EXPECT_LT(rb->transform().position().y, y);
}

TEST_F(RigidbodyTest, SleepingBodyStaysPutUntilWoken) {
  Rigidbody* rb = Ball(Vec3(0.0f, 10.0f, 0.0f));
  FixedSteps(1);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  FixedSteps(10);
  // The one step before sleep drops the ball only 9.81 * 0.0004, about 0.004 m, which the
  // tolerance allows.
  EXPECT_NEAR(rb->transform().position().y, 10.0f, 0.01f);
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  FixedSteps(10);
  // Even from rest, ten steps fall 9.81 * 0.0004 * 55, about 0.22 m, which is enough to pass below
  // 9.8.
  EXPECT_LT(rb->transform().position().y, 9.8f);
}

TEST_F(RigidbodyTest, ZeroSleepThresholdNeverSleeps) {
  Floor();
  Rigidbody* rb = Ball(Vec3(0.0f, 0.5f, 0.0f));
  rb->sleepThreshold = 0.0f;
  FixedSteps(200);
  EXPECT_FALSE(rb->IsSleeping());
  // The counterpart with the default threshold: it does sleep after the same 200 steps, so the
  // first ball's wakefulness comes from its zero threshold. It stands 3 m away so the two do not
  // touch.
  Rigidbody* dozy = Ball(Vec3(3.0f, 0.5f, 0.0f));
  FixedSteps(200);
  EXPECT_TRUE(dozy->IsSleeping());
}

// However it fell asleep, a velocity set wakes it and moves it, and a force does too.
TEST_F(RigidbodyTest, AVelocityOrForceWakesASleepingBody) {
  Floor();
  for (const bool putToSleep : {false, true}) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(putToSleep ? "put to sleep" : "fell asleep") +
                   (force ? ", pushed" : ", given a velocity"));
      Rigidbody* rb = Ball(Vec3(0.0f, 0.5f, 0.0f));
      // Four seconds let the ball fall asleep by itself; five steps are enough when it is put to
      // sleep by hand.
      FixedSteps(putToSleep ? 5 : 200);
      if (putToSleep) rb->Sleep();
      ASSERT_TRUE(rb->IsSleeping());
      const float x = rb->transform().position().x;
      if (force)
        rb->AddForce(Vec3(5.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
      else
        rb->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
      // Checked before any step: the call itself must wake the body.
      EXPECT_FALSE(rb->IsSleeping());
      FixedSteps(5);
      // At 5 m/s, five steps cover up to 0.5 m; asking for 0.2 leaves room for the floor slowing
      // the ball.
      EXPECT_GT(rb->transform().position().x, x + 0.2f);
      world().DestroyImmediate(&rb->gameObject());
    }
  }
}

TEST_F(RigidbodyTest, TurningGravityOffStopsTheFall) {
  Rigidbody* rb = Ball(Vec3(0.0f, 10.0f, 0.0f));
  FixedSteps(5);
  rb->useGravity = false;
  // Switching gravity off only ends further gain. The speed already gathered, about -0.98 m/s
  // after five steps, would carry on, so it is cleared by hand.
  rb->SetVelocity(Vec3(0.0f));
  FixedSteps(10);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, NoStepsAtTimeScaleZero) {
  Rigidbody* rb = Ball(Vec3(0.0f, 10.0f, 0.0f));
  world().time().SetTimeScale(0.0f);
  FixedSteps(10);
  // An exact comparison is right here: with time stopped no step may run, so the height is the one
  // first written.
  EXPECT_EQ(rb->transform().position().y, 10.0f);
}

}  // namespace
