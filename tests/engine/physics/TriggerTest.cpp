#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/physics/PhysicsRecorder.h"

namespace {

using namespace engine;
using enginetest::PhysicsRecorder;

// The physics system names the layers from physics.json when it starts.
class TriggerTest : public engine::testing::TestWorld {
 protected:
  TriggerTest() { world().System<PhysicsWorld>(); }
  // A static 4 m trigger box at the origin.
  BoxCollider* Zone(const char* name = "Zone", Vec3 at = Vec3(0.0f)) {
    GameObject* go = Make(name, at);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vec3(4.0f);
    box->isTrigger = true;
    zoneRec = go->AddComponent<PhysicsRecorder>();
    return box;
  }
  // A floating kinematic ball.
  Rigidbody* Walker(Vec3 at, const char* name = "Walker") {
    GameObject* go = Make(name, at);
    go->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    walkerRec = go->AddComponent<PhysicsRecorder>();
    return rb;
  }
  void FixedSteps(int n) { Step(n, 0.02f); }

  PhysicsRecorder* zoneRec = nullptr;
  PhysicsRecorder* walkerRec = nullptr;
};

TEST_F(TriggerTest, BodyEnteringStayingAndLeavingATrigger) {
  Zone();
  Rigidbody* walker = Walker(Vec3(10.0f, 0.0f, 0.0f));
  FixedSteps(2);
  EXPECT_TRUE(zoneRec->events.empty());

  walker->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
  FixedSteps(1);
  EXPECT_EQ(zoneRec->events, std::vector<std::string>{"TriggerEnter:Walker"});
  EXPECT_EQ(walkerRec->events, std::vector<std::string>{"TriggerEnter:Zone"});

  FixedSteps(3);
  EXPECT_EQ(zoneRec->Count("TriggerStay:Walker"), 3);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Walker"), 1);

  walker->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  FixedSteps(2);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 1);
  EXPECT_EQ(walkerRec->Count("TriggerExit:Zone"), 1);
  ASSERT_FALSE(zoneRec->events.empty());
  EXPECT_EQ(zoneRec->events.back(), "TriggerExit:Walker");
}

TEST_F(TriggerTest, DynamicBodyFallingThroughATrigger) {
  Zone();
  GameObject* go = Make("Rock", Vec3(0.0f, 4.0f, 0.0f));
  go->AddComponent<SphereCollider>()->radius = 0.25f;
  go->AddComponent<Rigidbody>();
  FixedSteps(100);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Rock"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Rock"), 1);
  EXPECT_GT(zoneRec->Count("TriggerStay:Rock"), 3);
  EXPECT_LT(go->transform().position().y, -3.0f);  // a trigger doesn't hold it up
}

TEST_F(TriggerTest, TriggerAgainstTriggerNeedsABodyOnOneSide) {
  Zone();
  // A trigger sphere on a child of a kinematic body (the noise-sphere set-up).
  Rigidbody* walker = Walker(Vec3(1.0f, 0.0f, 0.0f));
  GameObject* ear = Make("Noise");
  ear->transform().SetParent(&walker->transform(), false);
  auto* sphere = ear->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 1.0f;
  ear->AddComponent<PhysicsRecorder>();
  // Two static triggers overlapping report nothing.
  GameObject* lone = Make("Lone", Vec3(-1.0f, 0.0f, 0.0f));
  auto* loneSphere = lone->AddComponent<SphereCollider>();
  loneSphere->isTrigger = true;
  auto* loneRec = lone->AddComponent<PhysicsRecorder>();
  FixedSteps(1);

  EXPECT_EQ(sphere->attachedRigidbody(), walker);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Walker"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Noise"), 1);
  // The body's object hears about its child trigger's overlap too.
  EXPECT_EQ(walkerRec->Count("TriggerEnter:Zone"), 2);
  EXPECT_EQ(ear->GetComponent<PhysicsRecorder>()->Count("TriggerEnter:Zone"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Lone"), 0);
  EXPECT_TRUE(loneRec->events.empty());
  // A body's trigger doesn't report the body's own collider.
  EXPECT_EQ(walkerRec->Count("TriggerEnter:Noise"), 0);
}

TEST_F(TriggerTest, SwitchingATriggerOnOverABodyAlreadyInsideReportsAnEnter) {
  BoxCollider* zone = Zone();
  zone->SetEnabled(false);
  Walker(Vec3(0.5f, 0.0f, 0.0f));
  FixedSteps(3);
  EXPECT_TRUE(zoneRec->events.empty());
  zone->SetEnabled(true);
  FixedSteps(1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Walker"), 1);

  // The same when its object is switched on.
  zone->gameObject().SetActive(false);
  zoneRec->events.clear();
  zone->gameObject().SetActive(true);
  FixedSteps(1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Walker"), 1);
}

TEST_F(TriggerTest, SwitchingEitherSideOffReportsAnExit) {
  BoxCollider* zone = Zone();
  Rigidbody* walker = Walker(Vec3(0.5f, 0.0f, 0.0f));
  FixedSteps(2);
  zone->SetEnabled(false);
  EXPECT_EQ(walkerRec->Count("TriggerExit:Zone"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 1);
  FixedSteps(2);
  EXPECT_EQ(walkerRec->Count("TriggerExit:Zone"), 1);  // only once

  zone->SetEnabled(true);
  FixedSteps(1);
  walker->gameObject().SetActive(false);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 2);
  FixedSteps(2);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 2);
}

TEST_F(TriggerTest, DestroyingABodyInsideReportsAnExit) {
  Zone();
  Rigidbody* walker = Walker(Vec3(0.5f, 0.0f, 0.0f));
  FixedSteps(2);
  world().Destroy(&walker->gameObject());
  FixedSteps(1);  // removed at that frame's end
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 1);
  FixedSteps(2);
  EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerStay:Walker"), 2);  // that frame's step ran before the removal
}

// Destroys the other side from inside the enter message.
class Destroyer : public Component {
  VORLANE_COMPONENT(Destroyer)
 public:
  void OnTriggerEnter(Collider& other) override { world().DestroyImmediate(&other.gameObject()); }
};

TEST_F(TriggerTest, AHandlerDestroyingTheOtherSideStopsItsMessages) {
  Zone()->gameObject().AddComponent<Destroyer>();
  Walker(Vec3(0.5f, 0.0f, 0.0f));
  FixedSteps(3);  // no crash, and nothing more reaches the zone
  EXPECT_EQ(zoneRec->Count("TriggerStay:Walker"), 0);
  EXPECT_EQ(world().Find("Walker"), nullptr);
}

TEST_F(TriggerTest, LayerMatrixKeepsLayersApart) {
  const int player = world().layers().NameToLayer("Player");
  const int worldTriggers = world().layers().NameToLayer("WorldTriggers");
  const int enemy = world().layers().NameToLayer("EnemyRigidbody");
  ASSERT_GE(player, 0);
  Zone()->gameObject().SetLayer(worldTriggers);
  Rigidbody* enemyBody = Walker(Vec3(0.5f, 0.0f, 0.0f), "Enemy");
  enemyBody->gameObject().SetLayer(enemy);
  Rigidbody* playerBody = Walker(Vec3(-0.5f, 0.0f, 0.0f), "Player");
  playerBody->gameObject().SetLayer(player);
  FixedSteps(2);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Player"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Enemy"), 0);

  // A layer change at run time is picked up.
  enemyBody->gameObject().SetLayer(player);
  FixedSteps(1);
  EXPECT_EQ(zoneRec->Count("TriggerEnter:Enemy"), 1);
}

TEST_F(TriggerTest, GrowingATriggerAtRunTimeFindsWhatItNowCovers) {
  GameObject* sensor = Make("Sensor");
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.3f;
  auto* rec = sensor->AddComponent<PhysicsRecorder>();
  Walker(Vec3(2.0f, 0.0f, 0.0f));
  FixedSteps(2);
  EXPECT_TRUE(rec->events.empty());
  sphere->radius = 2.0f;
  FixedSteps(1);
  EXPECT_EQ(rec->Count("TriggerEnter:Walker"), 1);
  sphere->radius = 0.3f;
  FixedSteps(1);
  EXPECT_EQ(rec->Count("TriggerExit:Walker"), 1);
}

// A box trigger against shapes that fill it, cross a face or edge, or only come near: near a
// corner the ball's bounding box overlaps the zone while the ball itself stays clear.
TEST_F(TriggerTest, BoxTriggerOverlapIsTheShapesNotTheirBounds) {
  struct Case {
    Vec3 at;
    float zoneTurn;  // degrees about y
    bool touches;
  };
  const Case cases[] = {
      {{0.5f, 0.0f, 0.0f}, 0.0f, true},    // wholly inside
      {{2.4f, 0.0f, 0.0f}, 0.0f, true},    // across a face
      {{2.6f, 0.0f, 0.0f}, 0.0f, false},   // just beyond a face
      {{2.3f, 2.3f, 0.0f}, 0.0f, true},    // across an edge
      {{2.4f, 2.4f, 0.0f}, 0.0f, false},   // off the edge, bounds overlapping
      {{2.6f, 0.0f, 0.0f}, 45.0f, true},   // a turned zone's edge reaches out
      {{2.0f, 0.0f, 2.0f}, 45.0f, false},  // beside a turned zone's face, bounds overlapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "at " << c.at.x << "," << c.at.y << "," << c.at.z << " turned " << c.zoneTurn);
    BoxCollider* zone = Zone();
    zone->transform().SetRotation(Euler(Vec3(0.0f, c.zoneTurn, 0.0f)));
    Rigidbody* walker = Walker(c.at);
    FixedSteps(2);
    EXPECT_EQ(zoneRec->Count("TriggerEnter:Walker"), c.touches ? 1 : 0);
    EXPECT_EQ(zoneRec->Count("TriggerStay:Walker"), c.touches ? 1 : 0);
    // Moving away ends a touching pair once; the far side never touched.
    walker->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    FixedSteps(1);
    EXPECT_EQ(zoneRec->Count("TriggerExit:Walker"), c.touches ? 1 : 0);
    world().DestroyImmediate(&zone->gameObject());
    world().DestroyImmediate(&walker->gameObject());
  }
}

// Each part of a body counts on its own: one ball inside the zone, one outside.
TEST_F(TriggerTest, BoxTriggerTellsABodysPartsApart) {
  Zone();
  GameObject* body = Make("Pair", Vec3(1.5f, 0.0f, 0.0f));
  body->AddComponent<Rigidbody>()->isKinematic = true;
  for (auto [name, x] : {std::pair{"In", -0.5f}, std::pair{"Out", 2.0f}}) {
    GameObject* part = Make(name);
    part->transform().SetParent(&body->transform(), false);
    part->transform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
    part->AddComponent<SphereCollider>()->radius = 0.4f;
  }
  FixedSteps(1);
  EXPECT_EQ(zoneRec->events, std::vector<std::string>{"TriggerEnter:In"});
}

// Triggers sleep as static objects do; a body asleep inside one still counts as inside.
TEST_F(TriggerTest, SleepingBodyInsideATriggerStaysInside) {
  for (bool box : {true, false}) {
    SCOPED_TRACE(box ? "box trigger" : "sphere trigger");
    GameObject* zone = Make("Zone");
    if (box) {
      zone->AddComponent<BoxCollider>()->size = Vec3(4.0f);
    } else {
      zone->AddComponent<SphereCollider>()->radius = 2.0f;
    }
    zone->GetComponent<Collider>()->isTrigger = true;
    auto* rec = zone->AddComponent<PhysicsRecorder>();
    GameObject* rock = Make("Rock", Vec3(0.5f, 0.0f, 0.0f));
    rock->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* body = rock->AddComponent<Rigidbody>();
    body->useGravity = false;
    FixedSteps(1);
    body->Sleep();
    FixedSteps(3);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(rec->Count("TriggerEnter:Rock"), 1);
    EXPECT_EQ(rec->Count("TriggerStay:Rock"), 3);
    EXPECT_EQ(rec->Count("TriggerExit:Rock"), 0);
    world().DestroyImmediate(zone);
    world().DestroyImmediate(rock);
  }
}

TEST_F(TriggerTest, DebugViewListsTheTouchingPairs) {
  Zone();
  Walker(Vec3(0.5f, 0.0f, 0.0f));
  FixedSteps(1);
  const auto view = world().System<PhysicsWorld>().DebugView();
  ASSERT_EQ(view.contacts.size(), 1u);
  EXPECT_EQ(view.contacts[0].a, "Zone");
  EXPECT_EQ(view.contacts[0].b, "Walker");
  EXPECT_TRUE(view.contacts[0].trigger);
  ASSERT_EQ(view.bodies.size(), 1u);
  EXPECT_TRUE(view.bodies[0].kinematic);
}

}  // namespace
