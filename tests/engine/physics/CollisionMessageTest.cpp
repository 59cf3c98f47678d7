#include <gtest/gtest.h>

#include "engine/base/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/physics/PhysicsRecorder.h"

namespace {

using namespace engine;
using enginetest::PhysicsRecorder;

// The physics system names the layers from physics.json when it starts.
class CollisionMessageTest : public engine::testing::TestWorld {
 protected:
  CollisionMessageTest() { world().System<PhysicsWorld>(); }
  void FixedSteps(int n) { Step(n, 0.02f); }
};

// Either may be made first: a pair's sides are in creation order, Bullet's own order is its own.
TEST_F(CollisionMessageTest, ABallLandingGetsEnterStayAndTheContactFacingIt) {
  for (const bool floorFirst : {true, false}) {
    SCOPED_TRACE(floorFirst ? "floor made first" : "ball made first");
    const float x = floorFirst ? 0.0f : 50.0f;
    GameObject* floor = nullptr;
    const auto makeFloor = [&] {
      floor = Make("Floor", Vec3(x, -0.5f, 0.0f));
      floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    };
    if (floorFirst) makeFloor();
    GameObject* ball = Make("Ball", Vec3(x, 2.0f, 0.0f));
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    if (!floorFirst) makeFloor();
    auto* floorRec = floor->AddComponent<PhysicsRecorder>();
    auto* rec = ball->AddComponent<PhysicsRecorder>();
    rec->keepStays = floorRec->keepStays = true;
    FixedSteps(60);
    EXPECT_EQ(rec->Count("CollisionEnter:Floor"), 1);
    EXPECT_GT(rec->Count("CollisionStay:Floor"), 10);
    EXPECT_EQ(floorRec->Count("CollisionEnter:Ball"), 1);

    const Collision& c = rec->lastEnter;
    ASSERT_GT(c.contactCount(), 0);
    // From the floor toward the ball.
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.GetContact(0).point.x, x, 0.05f);
    EXPECT_EQ(c.GetContact(0).otherCollider.Get(), floor->GetComponent<Collider>());
    // The floor stands still and the ball came down at about 5.4 m/s: seen from the ball the
    // floor comes up.
    EXPECT_GT(c.relativeVelocity.y, 4.5f);
    EXPECT_EQ(c.rigidbody.Get(), nullptr);
    EXPECT_EQ(floorRec->lastEnter.rigidbody.Get(), ball->GetComponent<Rigidbody>());
    EXPECT_LT(floorRec->lastEnter.GetContact(0).normal.y, -0.99f);
    // Resting: each side's stays face it, and the floor holds the ball up.
    ASSERT_FALSE(rec->stays.empty());
    ASSERT_FALSE(floorRec->stays.empty());
    ASSERT_GT(rec->stays.back().contactCount(), 0);
    ASSERT_GT(floorRec->stays.back().contactCount(), 0);
    EXPECT_NEAR(rec->stays.back().GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(floorRec->stays.back().GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(rec->stays.back().GetContact(0).separation, 0.0f, 0.02f);
    EXPECT_GT(rec->stays.back().impulse.y, 0.0f);

    // Lifted off: an exit.
    ball->transform().SetPosition(Vec3(x, 5.0f, 0.0f));
    FixedSteps(2);
    EXPECT_EQ(rec->Count("CollisionExit:Floor"), 1);
  }
}

// The bodies made before it go, one falling and one held still: the ball that lands still
// reports its own speed as the step began.
TEST_F(CollisionMessageTest, ALandingAfterOtherBodiesWentReportsItsOwnSpeed) {
  GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 20.0f);
  GameObject* first = Make("First", Vec3(-10.0f, 30.0f, 0.0f));
  first->AddComponent<SphereCollider>();
  first->AddComponent<Rigidbody>();
  GameObject* still = Make("Still", Vec3(10.0f, 30.0f, 0.0f));
  still->AddComponent<SphereCollider>();
  still->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* ball = Make("Ball", Vec3(0.0f, 2.0f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  auto* rec = ball->AddComponent<PhysicsRecorder>();
  FixedSteps(5);
  world().DestroyImmediate(first);
  world().DestroyImmediate(still);
  FixedSteps(55);
  ASSERT_EQ(rec->Count("CollisionEnter:Floor"), 1);
  EXPECT_GT(rec->lastEnter.relativeVelocity.y, 4.5f);
}

TEST_F(CollisionMessageTest, IgnoredLayersPassThroughEachOther) {
  const int decor = world().layers().NameToLayer("Decor");
  ASSERT_GE(decor, 0);
  GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
  GameObject* ball = Make("Ball", Vec3(0.0f, 1.0f, 0.0f));
  ball->SetLayer(decor);  // Decor meets only Ground
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  auto* rec = ball->AddComponent<PhysicsRecorder>();
  FixedSteps(50);
  EXPECT_LT(ball->transform().position().y, -2.0f);
  EXPECT_TRUE(rec->events.empty());
}

// A body whose colliders sit on two layers: the matrix decides each collider pair on its own,
// so the foot passes through a floor its layer ignores and the head, on another layer, lands.
TEST_F(CollisionMessageTest, MatrixDecidesEachColliderPairOfABody) {
  // Layers the sample game leaves unnamed, so they meet everything.
  constexpr int FOOT = 28, HEAD = 29, FLOOR = 30;
  struct Case {
    const char* name;
    bool floorIsBody;
    bool floorHasTwoParts;  // then both bodies are compound shapes
  };
  for (const Case& c : {Case{"static floor", false, false}, Case{"kinematic floor", true, false},
                        Case{"kinematic floor of two parts", true, true}}) {
    SCOPED_TRACE(c.name);
    Reset(AssetsDir());
    auto& physics = world().System<PhysicsWorld>();
    physics.IgnoreLayerCollision(FOOT, FLOOR);
    GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
    floor->SetLayer(FLOOR);
    floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    if (c.floorIsBody) floor->AddComponent<Rigidbody>()->isKinematic = true;
    if (c.floorHasTwoParts) {
      GameObject* post = Make("Post");
      post->transform().SetParent(&floor->transform(), false);
      post->transform().SetLocalPosition(Vec3(8.0f, 1.0f, 8.0f));
      post->AddComponent<BoxCollider>();
    }
    auto* floorRec = floor->AddComponent<PhysicsRecorder>();

    GameObject* root = Make("Body", Vec3(0.0f, 3.0f, 0.0f));
    root->AddComponent<Rigidbody>()->constraints = kFreezeRotation;
    auto part = [&](const char* name, int layer, float up) {
      GameObject* go = Make(name);
      go->transform().SetParent(&root->transform(), false);
      go->transform().SetLocalPosition(Vec3(0.0f, up, 0.0f));
      go->SetLayer(layer);
      go->AddComponent<SphereCollider>();
    };
    part("Foot", FOOT, 0.0f);
    part("Head", HEAD, 3.0f);
    FixedSteps(150);
    // The head (radius 0.5, 3 m above the root) rests on the floor's top at y = 0.
    EXPECT_NEAR(root->transform().position().y, -2.5f, 0.05f);
    EXPECT_EQ(floorRec->Count("CollisionEnter:Head"), 1);
    EXPECT_EQ(floorRec->Count("CollisionEnter:Foot"), 0);
  }
}

// A plank of two boxes resting flat on the floor: one manifold per part, or on a mesh one that
// holds the points of a part on each of its triangles in turn. Each part's collision gets all
// its own points, and only those.
TEST_F(CollisionMessageTest, EachPartOfABodyGetsOnlyItsOwnContactPoints) {
  for (const bool mesh : {false, true}) {
    SCOPED_TRACE(mesh ? "mesh floor" : "box floor");
    const float z = mesh ? 30.0f : 0.0f;
    GameObject* floor = nullptr;
    if (mesh) {
      floor = Make("Floor", Vec3(0.0f, 0.0f, z));
      floor->AddComponent<MeshCollider>()->SetMesh(
          {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    } else {
      floor = Make("Floor", Vec3(0.0f, -0.5f, z));
      floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    }
    auto* rec = floor->AddComponent<PhysicsRecorder>();
    rec->keepStays = true;
    GameObject* plank = Make("Plank", Vec3(0.0f, 0.26f, z));
    plank->AddComponent<Rigidbody>();
    for (const float x : {-1.0f, 1.0f}) {
      GameObject* part = Make(x < 0.0f ? "Left" : "Right");
      part->transform().SetParent(&plank->transform(), false);
      part->transform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
      part->AddComponent<BoxCollider>()->size = Vec3(2.0f, 0.5f, 1.0f);
    }
    int stays[2] = {0, 0};  // Left, Right
    for (int step = 0; step < 60; ++step) {
      FixedSteps(1);
      for (const Collision& c : rec->stays) {
        const bool left = c.collider.Get()->gameObject().name() == "Left";
        for (const ContactPoint& p : c.contacts) {
          EXPECT_EQ(p.thisCollider.Get(), floor->GetComponent<Collider>());
          EXPECT_EQ(p.otherCollider.Get(), c.collider.Get());
          EXPECT_TRUE(left ? p.point.x < 0.01f : p.point.x > -0.01f)
              << "step " << step << (left ? " Left" : " Right") << " point x " << p.point.x;
        }
        // At rest each part stands on its four corners.
        if (step >= 40) EXPECT_EQ(c.contactCount(), 4) << "step " << step;
        ++stays[left ? 0 : 1];
      }
      rec->stays.clear();
    }
    EXPECT_GT(stays[0], 50);
    EXPECT_GT(stays[1], 50);
    world().DestroyImmediate(plank);
    world().DestroyImmediate(floor);
    FixedSteps(1);
  }
}

// Stays nobody takes are skipped; a listener added later gets them from its first step.
TEST_F(CollisionMessageTest, AListenerAddedToARestingBallGetsItsStays) {
  GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
  GameObject* ball = Make("Ball", Vec3(0.0f, 0.6f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>()->sleepThreshold = 0.0f;
  FixedSteps(30);
  auto* late = ball->AddComponent<PhysicsRecorder>();
  auto* floorLate = floor->AddComponent<PhysicsRecorder>();
  FixedSteps(5);
  EXPECT_EQ(late->Count("CollisionStay:Floor"), 5);
  EXPECT_EQ(floorLate->Count("CollisionStay:Ball"), 5);
  EXPECT_EQ(late->Count("CollisionEnter:Floor"), 0);
}

// Stays that went unheard reach a listener from the step it turns up, however it turns up:
// added to the body's object above the collider, or the collider moved under a body whose
// object listens.
TEST_F(CollisionMessageTest, StaysReachAListenerHoweverItTurnsUp) {
  for (const bool reparent : {false, true}) {
    SCOPED_TRACE(reparent ? "moved under a listening body" : "added to the body's object");
    GameObject* floor = Make("Floor", Vec3(0.0f, -0.5f, 0.0f));
    floor->AddComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    GameObject* first = Make("First", Vec3(0.0f, 0.5f, 0.0f));
    first->AddComponent<Rigidbody>()->sleepThreshold = 0.0f;
    GameObject* ball = Make("Ball");
    ball->transform().SetParent(&first->transform(), false);
    ball->AddComponent<SphereCollider>();
    // Another body in the same place, floating, with no collider of its own yet.
    GameObject* second = Make("Second", Vec3(0.0f, 0.5f, 0.0f));
    auto* secondBody = second->AddComponent<Rigidbody>();
    secondBody->useGravity = false;
    secondBody->sleepThreshold = 0.0f;
    FixedSteps(20);

    PhysicsRecorder* heard = nullptr;
    if (reparent) {
      heard = second->AddComponent<PhysicsRecorder>();
      FixedSteps(2);  // the new component is settled in before the collider moves
      ball->transform().SetParent(&second->transform(), true);
    } else {
      heard = first->AddComponent<PhysicsRecorder>();
    }
    FixedSteps(5);
    EXPECT_GE(heard->Count("CollisionStay:Floor"), 4);
    world().Destroy(floor);
    world().Destroy(first);
    world().Destroy(second);
    FixedSteps(1);
  }
}

TEST_F(CollisionMessageTest, StaticAndKinematicSolidsDoNotReportEachOther) {
  GameObject* wall = Make("Wall");
  wall->AddComponent<BoxCollider>();
  auto* wallRec = wall->AddComponent<PhysicsRecorder>();
  GameObject* mover = Make("Mover", Vec3(0.5f, 0.0f, 0.0f));
  mover->AddComponent<BoxCollider>();
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  FixedSteps(3);
  EXPECT_TRUE(wallRec->events.empty());
}

}  // namespace
