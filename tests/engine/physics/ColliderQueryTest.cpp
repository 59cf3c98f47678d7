/*
 * Checks what physics queries (rays, sphere casts, overlaps and closest points) report about
 * colliders that stand still, move, change shape or form parts of a body. Box places named boxes
 * so that answers can be compared by name, and expected distances follow from sizes and centres.
 * New colliders can be queried right after their fields are written; once steps have run, a
 * changed transform or shape field gets a Step or SyncTransforms before the next query. One test
 * checks rays against a slow march built on ClosestPoint, another the serials that tell whether an
 * old ray answer still holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/base/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

// The physics system names the layers from physics.json when it starts.
class ColliderQueryTest : public engine::testing::TestWorld {
 protected:
  // Asking for the system starts it, which has to come before Box looks up a layer by name.
  ColliderQueryTest() { world().System<PhysicsWorld>(); }
  // Sets the layer before adding the collider, so the collider never exists on another layer. The
  // size is the full edge length: the default box reaches 0.5 to each side of its centre.
  BoxCollider* Box(const char* name, Vec3 at, Vec3 size = Vec3(1.0f), const char* layer = nullptr) {
    GameObject* go = Make(name, at);
    if (layer) go->SetLayer(world().layers().NameToLayer(layer));
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  static std::string NameOf(const RaycastHit& h) {
    return h.gameObject() ? h.gameObject()->name() : std::string("<none>");
  }
};

TEST_F(ColliderQueryTest, RaycastFindsTheClosestHitWithItsDetails) {
  Box("Near", Vec3(0.0f, 0.0f, 5.0f));
  Box("Far", Vec3(0.0f, 0.0f, 10.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit));
  EXPECT_EQ(NameOf(hit), "Near");
  // The box is 1 deep around z = 5, so its front face lies at 4.5; the normal points back along
  // the ray.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.transform(), &hit.collider->transform());
  // A collider without a Rigidbody above it has no body to name.
  EXPECT_EQ(hit.rigidbody(), nullptr);
  // Short of it: no hit, and an empty result.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 4.0f));
  // hit still held Near from the call above, so a miss has to clear it.
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.gameObject(), nullptr);
  // Degenerate input finds nothing.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f), hit));
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit, -1.0f));
}

TEST_F(ColliderQueryTest, RaycastHonoursTheLayerMask) {
  Box("Wall", Vec3(0.0f, 0.0f, 5.0f), Vec3(1.0f), "Walls");
  Box("Enemy", Vec3(0.0f, 0.0f, 8.0f), Vec3(1.0f), "EnemyRigidbody");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 100.0f,
                               LayerMask::GetMask("EnemyRigidbody")));
  // Wall stands in front but is not in the mask, so the ray passes through it.
  EXPECT_EQ(NameOf(hit), "Enemy");
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 100.0f,
                               LayerMask::GetMask("Walls", "EnemyRigidbody")));
  EXPECT_EQ(NameOf(hit), "Wall");
  EXPECT_FALSE(
      Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 100.0f, LayerMask::GetMask("Player")));
  // The default mask leaves out "Ignore Raycast".
  Box("Ghost", Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f), "Ignore Raycast");
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit));
  // Ghost is nearest, with its face at 1.5, and would be the answer if its layer were in the
  // default mask.
  EXPECT_EQ(NameOf(hit), "Wall");
}

TEST_F(ColliderQueryTest, RaycastFollowsTheTriggerRule) {
  Box("Zone", Vec3(0.0f, 0.0f, 3.0f))->isTrigger = true;
  Box("Wall", Vec3(0.0f, 0.0f, 6.0f));
  RaycastHit hit;
  struct Case {
    QueryTriggerInteraction rule;
    bool settingsHitTriggers;
    const char* expected;
  };
  // UseGlobal follows the world's setting. The last two cases set it against the rule they pass,
  // to show that an explicit rule wins.
  const Case cases[] = {
      {QueryTriggerInteraction::UseGlobal, false, "Wall"},
      {QueryTriggerInteraction::UseGlobal, true, "Zone"},
      {QueryTriggerInteraction::Ignore, true, "Wall"},
      {QueryTriggerInteraction::Collide, false, "Zone"},
  };
  for (const Case& c : cases) {
    world().System<PhysicsWorld>().settings().queriesHitTriggers = c.settingsHitTriggers;
    ASSERT_TRUE(
        Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 100.0f, Physics::AllLayers, c.rule));
    EXPECT_EQ(NameOf(hit), c.expected) << static_cast<int>(c.rule) << " " << c.settingsHitTriggers;
  }
}

TEST_F(ColliderQueryTest, RaycastAllIsSortedByDistance) {
  // Made far to near, so creation order is the reverse of the answer.
  Box("C", Vec3(0.0f, 0.0f, 9.0f));
  Box("B", Vec3(0.0f, 0.0f, 6.0f));
  Box("A", Vec3(0.0f, 0.0f, 3.0f));
  // Stands 5 m beside the ray, so it must not be counted.
  Box("Aside", Vec3(5.0f, 0.0f, 3.0f));
  auto hits = Physics::RaycastAll(Vec3(0.0f), vec3::forward, 100.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(NameOf(hits[0]), "A");
  EXPECT_EQ(NameOf(hits[1]), "B");
  EXPECT_EQ(NameOf(hits[2]), "C");
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  // The front faces lie at 2.5, 5.5 and 8.5; a reach of 7 takes in the first two.
  EXPECT_EQ(Physics::RaycastAll(Vec3(0.0f), vec3::forward, 7.0f).size(), 2u);
}

TEST_F(ColliderQueryTest, RayStartingInsideAColliderDoesNotReportIt) {
  // A 2 m cube around the origin, so every ray in this test starts inside it.
  Box("Self", Vec3(0.0f), Vec3(2.0f));
  Box("Target", Vec3(0.0f, 0.0f, 5.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit));
  EXPECT_EQ(NameOf(hit), "Target");
  // A line from an enemy's centre to the player.
  ASSERT_TRUE(Physics::Linecast(Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), hit));
  EXPECT_EQ(NameOf(hit), "Target");
  // The line ends at z = 4, short of Target's face at 4.5, and Self is not reported, so nothing is
  // hit.
  EXPECT_FALSE(Physics::Linecast(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f)));
}

// Rays meet boxes, spheres and capsules (alone or as parts of a body) on their true surface,
// turned and scaled with their objects.
TEST_F(ColliderQueryTest, RaysMeetEachShapeOnItsSurface) {
  BoxCollider* turned = Box("Turned", Vec3(0.0f, 0.0f, 10.0f), Vec3(2.0f, 1.0f, 1.0f));
  turned->transform().SetRotation(AngleAxis(45.0f, vec3::up));
  GameObject* ball = Make("Ball", Vec3(10.0f, 0.0f, 0.0f));
  ball->transform().SetLocalScale(Vec3(2.0f));
  auto* sphere = ball->AddComponent<SphereCollider>();
  // The object's scale of 2 applies to both radius and centre: the radius becomes 1 and the offset
  // of 0.5 becomes 1.
  sphere->radius = 0.5f;
  sphere->center = Vec3(0.0f, 0.5f, 0.0f);  // the world centre is 1 above the object
  GameObject* pipe = Make("Pipe", Vec3(-10.0f, 0.0f, 0.0f));
  auto* capsule = pipe->AddComponent<CapsuleCollider>();
  capsule->direction = 2;  // along z: 4 long, radius 0.5
  capsule->height = 4.0f;
  GameObject* walker = Make("Walker", Vec3(0.0f, 0.0f, -10.0f));
  walker->AddComponent<Rigidbody>()->isKinematic = true;
  walker->AddComponent<CapsuleCollider>()->center = Vec3(0.0f, 1.0f, 0.0f);
  // Has no Rigidbody of its own, so its box becomes a part of Walker's body, yet hits on it must
  // name Hat.
  GameObject* hat = Make("Hat");
  hat->transform().SetParent(&walker->transform(), false);
  hat->transform().SetLocalPosition(Vec3(0.0f, 2.5f, 0.0f));
  hat->AddComponent<BoxCollider>()->size = Vec3(1.0f, 0.2f, 1.0f);
  Step();

  // The cosine of 45 degrees, about 0.7071. The turned box's half sizes of 1 and 0.5 each reach
  // out in x by this share, so its corner lies at 1.5 * 0.7071 = 1.06.
  const float r2 = std::sqrt(0.5f);
  const float corner = 1.5f * r2;  // the turned box's farthest corner in x
  // A null name in hits means the ray must miss; distance and normal are then unused.
  struct Case {
    const char* what;
    Vec3 from, direction;
    const char* hits;
    float distance;
    Vec3 normal;
  };
  // Some numbers: the aslant ray passes 0.6 above the centre of a sphere of radius 1, so it enters
  // 0.8 before the middle, 5 - 0.8 = 4.2 along. The pipe's half length of 2 includes its caps, so
  // a ray from z = 5 meets the end after 3 and one at z = 2.6 passes beside it. Hat's top lies at
  // 2.5 + 0.1 = 2.6, which is 6.4 below a start at 9.
  const Case cases[] = {
      // its short side faces the ray's way at 45 degrees, 0.5 from the centre
      {"the turned box's face", Vec3(0.0f), vec3::forward, "Turned", 10.0f - 0.5f / r2,
       Vec3(-r2, 0.0f, -r2)},
      {"the turned box's top", Vec3(0.0f, 5.0f, 10.0f), -vec3::up, "Turned", 4.5f, vec3::up},
      {"past the turned box's corner", Vec3(corner + 0.01f, 0.0f, 0.0f), vec3::forward, nullptr,
       0.0f, Vec3(0.0f)},
      {"the scaled sphere", Vec3(10.0f, 1.0f, -5.0f), vec3::forward, "Ball", 4.0f, -vec3::forward},
      {"the sphere aslant", Vec3(10.0f, 1.0f + 0.6f, -5.0f), vec3::forward, "Ball", 5.0f - 0.8f,
       Vec3(0.0f, 0.6f, -0.8f)},
      {"the capsule's side", Vec3(-10.0f, 5.0f, 1.0f), -vec3::up, "Pipe", 4.5f, vec3::up},
      {"the capsule's cap", Vec3(-10.0f, 0.0f, 5.0f), -vec3::forward, "Pipe", 3.0f, vec3::forward},
      {"beside the capsule", Vec3(-10.0f, 5.0f, 2.6f), -vec3::up, nullptr, 0.0f, Vec3(0.0f)},
      {"a body's capsule", Vec3(0.0f, 1.0f, 0.0f), -vec3::forward, "Walker", 9.5f, vec3::forward},
      {"a body's box part", Vec3(0.0f, 2.5f, 0.0f), -vec3::forward, "Hat", 9.5f, vec3::forward},
      {"a body's box from above", Vec3(0.3f, 9.0f, -10.3f), -vec3::up, "Hat", 6.4f, vec3::up},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Raycast(c.from, c.direction, hit, 100.0f);
    if (!c.hits) {
      EXPECT_FALSE(any) << c.what << ": " << NameOf(hit);
      continue;
    }
    ASSERT_TRUE(any) << c.what;
    EXPECT_EQ(NameOf(hit), c.hits) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
    // The point must agree with the distance along the ray; a hit could have one right and the
    // other wrong.
    EXPECT_LT(Distance(hit.point, c.from + c.direction * c.distance), 1e-4f) << c.what;
    EXPECT_LT(Distance(hit.normal, c.normal), 1e-4f) << c.what;
  }
}

// Over rays from all around at shapes of every kind, the first hit is where marching along
// the ray by each collider's distance (its closest point) first reaches a surface.
// A body's own collider grows and shrinks with its object's scale, while it moves under
// physics and when game code scales it, as its body's pose does.
TEST_F(ColliderQueryTest, ABodysColliderFollowsItsObjectsScale) {
  GameObject* ball = Make("Ball", Vec3(0.0f, 0.0f, 0.0f));
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  Step();
  RaycastHit hit;
  // Chosen between the two sizes: it misses a radius of 0.5 and meets a radius of 1 at z = -sqrt(1
  // - 0.64) = -0.6.
  const Vec3 side(0.8f, 0.0f, -5.0f);  // passes 0.8 m from the centre
  EXPECT_FALSE(Physics::Raycast(side, vec3::forward, hit));
  rb->SetVelocity(Vec3(0.0f, 0.0f, 0.0f));
  ball->transform().SetLocalScale(Vec3(2.0f));
  Step();
  ASSERT_TRUE(Physics::Raycast(side, vec3::forward, hit));
  EXPECT_EQ(NameOf(hit), "Ball");
  EXPECT_NEAR(hit.point.z, -0.6f, 0.01f);  // the radius is 1 now
  // Moving under physics keeps the size; moved by game code, it is placed and scaled again.
  rb->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  Step(5);
  // Position and scale are both written from outside after the body has moved by itself; the next
  // Step must take over both.
  ball->transform().SetPosition(Vec3(0.0f));
  ball->transform().SetLocalScale(Vec3(1.0f));
  rb->SetVelocity(Vec3(0.0f));
  Step();
  EXPECT_FALSE(Physics::Raycast(side, vec3::forward, hit));
  // Passes 0.3 from the centre, so the ball is still there, back at radius 0.5, and the miss above
  // is not because it has gone.
  EXPECT_TRUE(Physics::Raycast(Vec3(0.3f, 0.0f, -5.0f), vec3::forward, hit));
}

TEST_F(ColliderQueryTest, RaysStopAtTheFirstSurfaceAlongThem) {
  // Must hold every collider in the scene: a ray could hit one left out here while the march went
  // straight past it.
  std::vector<Collider*> all;
  BoxCollider* crate = Box("Crate", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f, 2.0f, 0.5f));
  crate->transform().SetRotation(AngleAxis(30.0f, Normalize(Vec3(1.0f, 2.0f, 3.0f))));
  all.push_back(crate);
  GameObject* ball = Make("Ball", Vec3(-3.0f, 0.5f, 0.0f));
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->radius = 0.7f;
  all.push_back(sphere);
  GameObject* post = Make("Post", Vec3(0.0f, 0.0f, 3.0f));
  post->transform().SetRotation(AngleAxis(60.0f, vec3::right));
  auto* pole = post->AddComponent<CapsuleCollider>();
  pole->radius = 0.4f;
  all.push_back(pole);
  GameObject* walker = Make("Walker", Vec3(0.0f, 0.0f, -3.0f));
  walker->AddComponent<Rigidbody>()->isKinematic = true;
  all.push_back(walker->AddComponent<CapsuleCollider>());
  GameObject* arm = Make("Arm");
  arm->transform().SetParent(&walker->transform(), false);
  arm->transform().SetLocalPosition(Vec3(0.6f, 0.5f, 0.0f));
  arm->transform().SetLocalRotation(AngleAxis(20.0f, vec3::forward));
  auto* limb = arm->AddComponent<BoxCollider>();
  limb->size = Vec3(0.8f, 0.2f, 0.2f);
  all.push_back(limb);
  Step();

  constexpr float REACH = 30.0f, NEAR_ENOUGH = 1e-5f;
  // Walks along the ray by the distance to the nearest collider. Nothing is closer than that in
  // any direction, so a step can't jump over a surface. Heading straight for the centre of the
  // ball of radius 0.7 from 12 m away with nothing nearer, the first step is 11.3 and ends on it.
  // Returns the distance walked, or -1 with first null when the ray passes REACH or the steps run
  // out.
  const auto march = [&](Vec3 from, Vec3 dir, Collider*& first) {
    float t = 0.0f;
    for (int k = 0; k < 10000 && t <= REACH; ++k) {
      const Vec3 p = from + dir * t;
      // Also the step taken when nothing is within REACH, which is enough to end the walk.
      float step = REACH;
      for (Collider* c : all) {
        const float d = Distance(c->ClosestPoint(p), p);
        if (d < step) {
          step = d;
          first = c;
        }
      }
      if (step < NEAR_ENOUGH) return t;
      t += step;
    }
    // The loop left the collider last found nearest here, which on a miss is not an answer.
    first = nullptr;
    return -1.0f;
  };
  // A fixed seed, so a failing ray number names the same ray on the next run.
  Random random(7);
  int struck = 0;
  for (int i = 0; i < 400; ++i) {
    // Takes the colliders in turn, so each is aimed at equally often; the random offset makes part
    // of the rays miss or strike another one.
    const Collider* aim = all[static_cast<size_t>(i) % all.size()];
    const Vec3 target = aim->bounds().center + Vec3(random.Range(-1.0f, 1.0f),
                                                    random.Range(-1.0f, 1.0f),
                                                    random.Range(-1.0f, 1.0f));
    // Starts 12 m from the origin, well outside every shape. From inside one, the march would stop
    // at once with 0 while Raycast would not report that shape.
    const Vec3 from = Normalize(Vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                                     random.Range(-1.0f, 1.0f))) * 12.0f;
    const Vec3 dir = Normalize(target - from);
    Collider* first = nullptr;
    const float marched = march(from, dir, first);
    RaycastHit hit;
    const bool any = Physics::Raycast(from, dir, hit, REACH);
    // Both must agree on whether anything is struck before distance and collider can be compared.
    ASSERT_EQ(any, marched >= 0.0f) << "ray " << i;
    if (!any) continue;
    ++struck;
    EXPECT_EQ(hit.collider.Get(), first) << "ray " << i;
    EXPECT_NEAR(hit.distance, marched, 1e-3f) << "ray " << i << " on " << NameOf(hit);
  }
  // Guards against a test that passes because hardly any of the 400 rays hit.
  EXPECT_GT(struck, 100);
}

TEST_F(ColliderQueryTest, SphereCastHitsWhatAThinRayMisses) {
  // Spans x = 0.5 to 0.7 with its front at z = 4.9. The ray at x = 0 and a sphere of radius 0.3
  // pass it; a radius of 0.6 reaches it.
  Box("Post", Vec3(0.6f, 0.0f, 5.0f), Vec3(0.2f, 3.0f, 0.2f));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit, 20.0f));
  ASSERT_TRUE(Physics::SphereCast(Vec3(0.0f), 0.6f, vec3::forward, hit, 20.0f));
  EXPECT_EQ(NameOf(hit), "Post");
  // The distance is how far the sphere's centre travels. It touches the post's edge at x = 0.5
  // when sqrt(0.36 - 0.25) = 0.33 short of z = 4.9, at about 4.57.
  EXPECT_GT(hit.distance, 4.0f);
  EXPECT_LT(hit.distance, 4.9f);
  EXPECT_FALSE(Physics::SphereCast(Vec3(0.0f), 0.3f, vec3::forward, hit, 20.0f));

  Box("Far", Vec3(-0.6f, 0.0f, 8.0f), Vec3(0.2f, 3.0f, 0.2f));
  auto all = Physics::SphereCastAll(Vec3(0.0f), 0.6f, vec3::forward, 20.0f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(NameOf(all[0]), "Post");
  EXPECT_EQ(NameOf(all[1]), "Far");
}

TEST_F(ColliderQueryTest, OverlapsFindTouchingCollidersInCreationOrder) {
  Box("A", Vec3(1.0f, 0.0f, 0.0f));
  Box("B", Vec3(-1.0f, 0.0f, 0.0f));
  Box("Out", Vec3(5.0f, 0.0f, 0.0f));
  Box("Zone", Vec3(0.0f))->isTrigger = true;
  // The faces of A and B lie 0.5 from the origin, within the radius of 0.6. Zone is around the
  // centre but is a trigger, which is left out unless asked for.
  auto found = Physics::OverlapSphere(Vec3(0.0f), 0.6f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->gameObject().name(), "A");
  EXPECT_EQ(found[1]->gameObject().name(), "B");
  EXPECT_EQ(
      Physics::OverlapSphere(Vec3(0.0f), 0.6f, Physics::AllLayers, QueryTriggerInteraction::Collide)
          .size(),
      3u);
  // The centre itself lies inside Out, which begins at x = 4.5, so a sphere wholly within a box
  // counts as touching.
  EXPECT_TRUE(Physics::CheckSphere(Vec3(4.6f, 0.0f, 0.0f), 0.2f));
  // Reaches from 2.6 to 3.4, in the gap between A, ending at 1.5, and Out.
  EXPECT_FALSE(Physics::CheckSphere(Vec3(3.0f, 0.0f, 0.0f), 0.4f));

  // A thin box along x reaches both neighbours; turned 90 degrees it reaches neither.
  EXPECT_EQ(Physics::OverlapBox(Vec3(0.0f), Vec3(0.7f, 0.1f, 0.1f)).size(), 2u);
  // The box is given by half sizes: 0.7 along x passes the faces at 0.5, but after the turn it
  // reaches just 0.1 in x.
  EXPECT_TRUE(
      Physics::OverlapBox(Vec3(0.0f), Vec3(0.7f, 0.1f, 0.1f), AngleAxis(90.0f, vec3::up)).empty());
}

TEST_F(ColliderQueryTest, QueriesSeeCollidersOfABody) {
  GameObject* enemy = Make("Enemy", Vec3(0.0f, 0.0f, 5.0f));
  enemy->SetLayer(world().layers().NameToLayer("EnemyRigidbody"));
  auto* rb = enemy->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* head = Make("Head");
  // On another layer than the body's object, so the last check can tell whose layer the mask is
  // held against.
  head->SetLayer(world().layers().NameToLayer("Props"));
  head->transform().SetParent(&enemy->transform(), false);
  head->transform().SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
  head->AddComponent<SphereCollider>()->radius = 0.3f;
  enemy->AddComponent<CapsuleCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f, 2.0f, 0.0f), vec3::forward, hit));
  EXPECT_EQ(NameOf(hit), "Head");
  // The collider hit is the child's, the body is the one on its parent.
  EXPECT_EQ(hit.rigidbody(), rb);
  // The head's centre is at z = 5 with a radius of 0.3. The ray runs at y = 2, above the enemy's
  // own capsule, which ends at y = 1.
  EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward, hit));
  EXPECT_EQ(NameOf(hit), "Enemy");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // Each collider keeps its own layer.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f, 2.0f, 0.0f), vec3::forward, hit, 100.0f,
                                LayerMask::GetMask("EnemyRigidbody")));
}

TEST_F(ColliderQueryTest, DisabledColliderLeavesTheWorldAndComesBack) {
  BoxCollider* box = Box("Door", Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward));
  box->SetEnabled(false);
  // No step in between: switching a collider off or on shows in the next query at once.
  EXPECT_FALSE(box->inWorld());
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward));
  box->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), vec3::forward));
  // Deactivating the object must take its collider out as well, though the collider itself stays
  // enabled.
  box->gameObject().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward));
}

TEST_F(ColliderQueryTest, MovedStaticColliderIsFoundWhereItNowIs) {
  BoxCollider* box = Box("Door", Vec3(0.0f, 0.0f, 5.0f));
  // Lets the world settle with the box in its first place, so the move below is a change to a
  // collider already known.
  Step(1, 0.02f);
  box->transform().SetPosition(Vec3(10.0f, 0.0f, 5.0f));
  Step(1, 0.02f);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), vec3::forward));
  EXPECT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), vec3::forward));
  // A scaled object scales its shape.
  box->transform().SetLocalScale(Vec3(1.0f, 1.0f, 4.0f));
  // Brings the new scale into the physics world without running a step.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), vec3::forward, hit));
  // Four times as deep around z = 5, so the front face comes forward to 3.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// A still collider's shape fields written between steps take effect at the next step: a ray
// along x from x = 10 meets the new surface.
TEST_F(ColliderQueryTest, ShapeFieldsOfAStillColliderTakeEffectAtTheNextStep) {
  // The lambdas capture nothing, so they convert to plain function pointers. before and after are
  // the ray's distances on either side of the change.
  struct Case {
    const char* what;
    Collider* (*make)(GameObject& go);
    void (*change)(Collider& c);
    float before, after;  // hit distances
  };
  // Each distance is 10 minus the x of the surface met. The default box ends at 0.5, giving 9.5; a
  // size of 4 puts its face at 2, giving 8. A centre moved by 1 gives 10 - 1.5 = 8.5. A capsule of
  // the default height 2 laid along x ends at 1, giving 9, and with a height of 4 at 2, giving 8.
  const Case cases[] = {
      {"box size", [](GameObject& go) -> Collider* { return go.AddComponent<BoxCollider>(); },
       [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(4.0f, 1.0f, 1.0f); }, 9.5f,
       8.0f},
      {"box centre", [](GameObject& go) -> Collider* { return go.AddComponent<BoxCollider>(); },
       [](Collider& c) { c.center = Vec3(1.0f, 0.0f, 0.0f); }, 9.5f, 8.5f},
      {"capsule radius",
       [](GameObject& go) -> Collider* { return go.AddComponent<CapsuleCollider>(); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 0.75f; }, 9.5f, 9.25f},
      {"capsule axis",
       [](GameObject& go) -> Collider* { return go.AddComponent<CapsuleCollider>(); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, 9.5f, 9.0f},
      {"capsule height along x",
       [](GameObject& go) -> Collider* {
         auto* capsule = go.AddComponent<CapsuleCollider>();
         // Set while making the capsule, so that the height is the only thing changed later.
         capsule->direction = 0;
         return capsule;
       },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4.0f; }, 9.0f, 8.0f},
      {"sphere radius",
       [](GameObject& go) -> Collider* { return go.AddComponent<SphereCollider>(); },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.0f; }, 9.5f, 9.0f},
      {"sphere centre",
       [](GameObject& go) -> Collider* { return go.AddComponent<SphereCollider>(); },
       [](Collider& c) { c.center = Vec3(-1.0f, 0.0f, 0.0f); }, 9.5f, 10.5f},
      {"mesh replaced",
       [](GameObject& go) -> Collider* {
         auto* mesh = go.AddComponent<MeshCollider>();
         // A single triangle in the plane x = 0.5, wide enough that the ray along the x axis goes
         // through it.
         mesh->SetMesh({{0.5f, -1, -1}, {0.5f, -1, 1}, {0.5f, 1, 0}}, {0, 1, 2});
         return mesh;
       },
       [](Collider& c) {
         static_cast<MeshCollider&>(c).SetMesh({{2, -1, -1}, {2, -1, 1}, {2, 1, 0}}, {0, 1, 2});
       },
       9.5f, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Make("Shape");
    Collider* collider = c.make(*go);
    // Runs steps before the change, so the collider is already in the world with its old shape;
    // otherwise the new values would merely be part of its creation.
    Step(2, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), -vec3::right, hit));
    EXPECT_NEAR(hit.distance, c.before, 0.01f);  // Bullet's ray against a capsule: within 1 cm
    c.change(*collider);
    Step(1, 0.02f);
    ASSERT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), -vec3::right, hit));
    EXPECT_NEAR(hit.distance, c.after, 0.01f);
    // The next case puts its shape in the same place, so this one must be gone or the ray could
    // meet it instead.
    world().DestroyImmediate(go);
  }
}

// The collider pass compares every collider's centre, trigger flag and shape fields on every
// step: for the kinds bodies use they share one cache line.
TEST_F(ColliderQueryTest, WhatTheStepComparesOfACommonColliderLiesOnOneLine) {
  // The number of the 64-byte cache line an address falls in; two addresses share a line when the
  // numbers are equal.
  const auto line = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) / 64; };
  // Checks the first and the last byte of the shape fields, so a field that starts on the line but
  // runs over its end fails too.
  const auto oneLine = [&](const Collider& c, const void* fields, size_t size) {
    const auto* end = static_cast<const unsigned char*>(fields) + size - 1;
    return line(&c.center) == line(&c.isTrigger) && line(&c.center) == line(fields) &&
           line(&c.center) == line(end);
  };
  GameObject* go = Make("Kinds");
  for (int i = 0; i < 3; ++i) {  // a few of each, wherever the heap puts them
    const auto* box = go->AddComponent<BoxCollider>();
    const auto* sphere = go->AddComponent<SphereCollider>();
    const auto* capsule = go->AddComponent<CapsuleCollider>();
    EXPECT_TRUE(oneLine(*box, &box->size, sizeof box->size));
    EXPECT_TRUE(oneLine(*sphere, &sphere->radius, sizeof sphere->radius));
    // Covers the twelve bytes from radius on. A compared field declared anywhere else in the
    // capsule would escape this check.
    EXPECT_TRUE(oneLine(*capsule, &capsule->radius, 3 * sizeof(float)));
  }
}

TEST_F(ColliderQueryTest, BoundsAndClosestPointFollowTheShape) {
  BoxCollider* box = Box("Box", Vec3(1.0f, 2.0f, 3.0f), Vec3(2.0f, 2.0f, 2.0f));
  box->transform().SetRotation(AngleAxis(45.0f, vec3::up));
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  // A half size of 1 in x and in z, turned 45 degrees, reaches 2 * 0.7071 = 1.41421 in x, while
  // the height stays as it was.
  EXPECT_NEAR(b.extents.x, 1.41421f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
  const Vec3 outside = box->ClosestPoint(Vec3(1.0f, 10.0f, 3.0f));
  // The top face: the centre at 2 plus the half size of 1.
  EXPECT_NEAR(outside.y, 3.0f, 1e-5f);
  const Vec3 inside(1.2f, 2.0f, 3.0f);
  // A point inside the collider is its own closest point, not moved out to the surface.
  EXPECT_NEAR(Distance(box->ClosestPoint(inside), inside), 0.0f, 1e-5f);

  GameObject* s = Make("Sphere", Vec3(0.0f, 0.0f, 10.0f));
  auto* sphere = s->AddComponent<SphereCollider>();
  sphere->radius = 1.0f;
  sphere->center = Vec3(0.0f, 1.0f, 0.0f);
  s->transform().SetLocalScale(Vec3(2.0f));
  // Scale 2 puts the sphere's centre at y = 2 and makes its radius 2. The point asked about is
  // level with the centre, so the nearest surface point lies straight along x.
  EXPECT_NEAR(sphere->ClosestPoint(Vec3(10.0f, 2.0f, 10.0f)).x, 2.0f, 1e-5f);

  GameObject* c = Make("Capsule", Vec3(0.0f, 0.0f, 20.0f));
  auto* capsule = c->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 3.0f;
  capsule->direction = 2;  // along z
  // The height counts the caps: 3 / 2 = 1.5, with no radius added on top.
  EXPECT_NEAR(capsule->bounds().extents.z, 1.5f, 1e-5f);
  EXPECT_NEAR(capsule->bounds().extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(capsule->ClosestPoint(Vec3(0.0f, 0.0f, 30.0f)).z, 21.5f, 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f, 0.0f, 15.0f), vec3::forward, hit));
  // The capsule's near end lies at 20 - 1.5 = 18.5, and the ray starts at 15.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(ColliderQueryTest, MeshColliderIsSolidGroundForRaysAndBodies) {
  GameObject* ground = Make("Ground");
  auto* mesh = ground->AddComponent<MeshCollider>();
  // Two triangles make the square; the seventh index starts a third that is never completed.
  mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2, 7});
  EXPECT_EQ(mesh->triangles().size(), 6u);  // the stray index is dropped
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 5.0f, 1.0f), vec3::down, hit));
  EXPECT_EQ(NameOf(hit), "Ground");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // Takes the normal either way up, so the check does not depend on the winding of the triangles.
  EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f);

  GameObject* ball = Make("Ball", Vec3(0.0f, 2.0f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  Step(100, 0.02f);
  // Two seconds of steps let the ball fall and come to rest, with its centre one radius above the
  // ground.
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

// A ray whose reach meets no box noted since a serial answers as it did then: every way the
// world changes for queries must note a box where it happened, and only there.
TEST_F(ColliderQueryTest, ChangesAreNotedWhereTheyHappen) {
  enum Change { kNothing, kFarMoves, kNearMoves, kNearTurns, kNearOff, kMade, kBodyPlaced, kBodyFlies };
  struct Case {
    const char* what;
    Change change;
    bool nearRay;  // the change lies along the ray through the near box
  };
  // nearRay is the answer ChangedWithin must give. A box made lower on the ray counts although
  // Near still stops the ray first: the whole reach is asked about, not just the part up to the
  // hit.
  const Case cases[] = {
      {"nothing", kNothing, false},
      {"a far box moves", kFarMoves, false},
      {"the near box moves", kNearMoves, true},
      {"the near box turns in place", kNearTurns, true},
      {"the near box is switched off", kNearOff, true},
      {"a box is made under the ray", kMade, true},
      {"a body is placed on the ray", kBodyPlaced, true},
      {"a body's own step carries it onto the ray", kBodyFlies, true},
  };
  // Also after a long spell in which nobody asked for a serial while a far body kept moving:
  // the notes are kept again from the serial asked for.
  for (const bool longQuiet : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(longQuiet ? "after a long quiet spell" : "at once");
    // A new world for each case, so notes and moved objects from the case before can't sway the
    // answer.
    Reset(AssetsDir());
    PhysicsWorld& physics = world().System<PhysicsWorld>();
    BoxCollider* near = Box("Near", Vec3(0, 0, 0));
    BoxCollider* far = Box("Far", Vec3(30, 0, 0));
    // Waits high up and well aside, so it touches the ray only in the two cases that bring it
    // there.
    GameObject* ball = Make("Ball", Vec3(20, 50, 20));
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->isKinematic = true;
    if (longQuiet) {
      GameObject* drifter = Make("Drifter", Vec3(-100, 0, 0));
      drifter->AddComponent<SphereCollider>();
      auto* drift = drifter->AddComponent<Rigidbody>();
      drift->useGravity = false;
      // With a threshold of 0 the slow drift does not put the body to sleep, so it goes on making
      // notes throughout.
      drift->sleepThreshold = 0.0f;
      drift->SetVelocity(Vec3(0, 0, 0.5f));
      Step(2500);  // two boxes a step
    }
    // Lets the making of the objects be noted before the serial is taken; otherwise it would count
    // as a change in every case.
    Step(3);
    const std::uint64_t since = physics.changeSerial();
    RaycastHit before;
    // From y = 5 down to y = -5, meeting Near's top at 0.5 after 4.5.
    const bool hitBefore = physics.Raycast({0, 5, 0}, {0, -1, 0}, &before, 10.0f);
    switch (c.change) {
      case kNothing: Step(); break;
      case kFarMoves: far->transform().SetPosition({40, 0, 0}); Step(); break;
      case kNearMoves: near->transform().SetPosition({0, 0.2f, 0}); Step(); break;
      // A cube turned by 90 degrees fills the same space as before, yet it must be noted: the
      // change of pose counts, not its effect on the ray.
      case kNearTurns: near->transform().SetRotation(Euler({0, 90, 0})); Step(); break;
      // No step follows here or in the next case: switching off and making a box must be noted at
      // once.
      case kNearOff: near->SetEnabled(false); break;
      case kMade: Box("New", Vec3(0, -3, 0)); break;
      case kBodyPlaced: ball->transform().SetPosition({0, 2, 0}); Step(); break;
      case kBodyFlies:
        body->isKinematic = false;
        body->useGravity = false;
        // Starts beside the ray: with a radius of 0.5 the ball spans x = 0.7 to 1.7. A note on the
        // ray can therefore only come from the step that carries it there. At y = 2 it also clears
        // Near.
        ball->transform().SetPosition({1.2f, 2, 0});
        // Gives the body its new place before the velocity is set, so the step starts from x =
        // 1.2.
        physics.SyncTransforms();
        body->SetVelocity(Vec3(-60, 0, 0));  // 1.2 m in one step
        physics.PhysicsStep(0.02f);
        // Makes sure the ball did arrive on the ray; without that the case would prove nothing.
        ASSERT_NEAR(body->position().x, 0.0f, 0.05f);
        break;
    }
    // The two points are the ends of the ray's reach above, so the question covers exactly what
    // that ray could have met.
    const bool changed = physics.ChangedWithin(since, Vec3(0, -5, 0), Vec3(0, 5, 0));
    EXPECT_EQ(changed, c.nearRay);
    // What callers rely on: when no change is reported, casting the ray again gives the same hit,
    // so the old answer may be kept.
    if (!changed) {
      RaycastHit after;
      EXPECT_EQ(physics.Raycast({0, 5, 0}, {0, -1, 0}, &after, 10.0f), hitBefore);
      EXPECT_EQ(after.point, before.point);
      EXPECT_TRUE(after.collider == before.collider.Get());
    }
    // Far from every change: nothing.
    EXPECT_FALSE(physics.ChangedWithin(since, Vec3(-30, -5, -30), Vec3(-30, 5, -30)));
  }
}

}  // namespace
