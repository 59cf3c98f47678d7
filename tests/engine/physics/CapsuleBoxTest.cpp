#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletAlgorithms.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::CapsuleBoxAlgorithm;
using engine::SegmentBoxNearest;

class CapsuleBoxTest : public engine::testing::TestWorld {};

TEST_F(CapsuleBoxTest, SegmentAndBoxNearestPoints) {
  const btVector3 half(1, 0.5f, 2);
  struct Case {
    const char* what;
    btVector3 a, b;
    float distance;
  };
  const Case cases[] = {
      {"standing on the top face", {0.2f, 0.8f, 0.3f}, {0.2f, 2.8f, 0.3f}, 0.3f},
      {"lying along the top face", {-3, 0.9f, 0}, {3, 0.9f, 0}, 0.4f},
      {"leaning over an edge", {1.5f, 0.5f, 0}, {3, 2, 0}, 0.5f},
      {"passing a corner", {2, 1.5f, 3}, {2, 1.5f, 5}, 1.7320508f},  // from an end to a corner
      {"crossing beside an edge", {2, -3, 0}, {2, 3, 0}, 1.0f},
      {"through the box", {-2, 0, 0}, {2, 0, 0}, 0.0f},
      {"a point", {0, 0, 3}, {0, 0, 3}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool reversed : {false, true}) {
      btVector3 onSegment, onBox;
      const btScalar d2 =
          SegmentBoxNearest(reversed ? c.b : c.a, reversed ? c.a : c.b, half, onSegment, onBox);
      EXPECT_NEAR(btSqrt(d2), c.distance, 1e-5f);
      EXPECT_NEAR((onSegment - onBox).length(), c.distance, 1e-5f);
      // The points lie on their shapes: on the segment's line within its ends, in the box.
      const btVector3 d = c.b - c.a;
      const btScalar t = d.length2() > 0 ? (onSegment - c.a).dot(d) / d.length2() : 0;
      EXPECT_LT((c.a + d * t - onSegment).length(), 1e-5f);
      EXPECT_GE(t, -1e-6f);
      EXPECT_LE(t, 1 + 1e-6f);
      for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(onBox[i]), half[i] + 1e-6f);
    }
  }
}

// The contact a step makes between a capsule and a box, in a world of Bullet's own or one
// with the capsule-box algorithm; the one point of a fresh manifold.
struct Contact {
  btVector3 normal, point;
  btScalar distance;
};

std::optional<Contact> StepContact(bool closedForm, const btTransform& boxPose,
                                   const btTransform& capsulePose, bool capsuleFirst) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  CapsuleBoxAlgorithm::CreateFunc capsuleBox;
  if (closedForm) {
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           &capsuleBox);
  }
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btBoxShape boxShape(btVector3(2, 0.5f, 1.5f));
  btCapsuleShape capsuleShape(0.3f, 1.2f);
  btCollisionObject box, capsule;
  box.setCollisionShape(&boxShape);
  box.setWorldTransform(boxPose);
  capsule.setCollisionShape(&capsuleShape);
  capsule.setWorldTransform(capsulePose);
  world.addCollisionObject(capsuleFirst ? &capsule : &box);
  world.addCollisionObject(capsuleFirst ? &box : &capsule);
  world.performDiscreteCollisionDetection();
  std::optional<Contact> out;
  if (dispatcher.getNumManifolds() == 1) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
    if (m->getNumContacts() == 1) {
      const btManifoldPoint& p = m->getContactPoint(0);
      // Seen from the box, whichever body Bullet made first.
      const bool boxIsFirst = m->getBody0() == &box;
      out =
          Contact{boxIsFirst ? -p.m_normalWorldOnB : p.m_normalWorldOnB,
                  boxIsFirst ? p.getPositionWorldOnA() : p.getPositionWorldOnB(), p.getDistance()};
    }
  }
  world.removeCollisionObject(&capsule);
  world.removeCollisionObject(&box);
  return out;
}

// The closed form finds the contact Bullet's GJK finds, and GJK with EPA still handles cores
// that meet, in either order of the bodies.
TEST_F(CapsuleBoxTest, ContactsMatchBulletsGjk) {
  const btTransform boxPose(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(1, 2, 3));
  struct Case {
    const char* what;
    btVector3 at;  // in the box's frame
    btQuaternion turn;
    bool onePoint = true;  // false where a whole line touches: any point of it will do
  };
  const btQuaternion upright = btQuaternion::getIdentity();
  const Case cases[] = {
      {"standing just clear of the top", {0.5f, 0.5f + 0.9f + 0.005f, 0.2f}, upright},
      {"standing sunk a little", {0.5f, 0.5f + 0.9f - 0.01f, 0.2f}, upright},
      {"leaning on an edge", {2.2f, 1.2f, 0}, btQuaternion(btVector3(0, 0, 1), -0.6f)},
      {"lying on the top", {0, 0.79f, 0.5f}, btQuaternion(btVector3(1, 0, 0), 1.5707963f), false},
      {"against a side", {-2.28f, 0, 0.4f}, btQuaternion(btVector3(1, 1, 0).normalized(), 0.3f)},
      {"cores meeting", {0, 0.4f, 0}, upright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const btTransform capsulePose = boxPose * btTransform(c.turn, c.at);
    for (bool capsuleFirst : {false, true}) {
      const auto gjk = StepContact(false, boxPose, capsulePose, capsuleFirst);
      const auto closed = StepContact(true, boxPose, capsulePose, capsuleFirst);
      ASSERT_TRUE(gjk.has_value());
      ASSERT_TRUE(closed.has_value());
      EXPECT_NEAR(closed->distance, gjk->distance, 1e-4f);
      EXPECT_LT((closed->normal - gjk->normal).length(), 1e-3f);
      if (c.onePoint) {
        EXPECT_LT((closed->point - gjk->point).length(), 1e-3f);
      } else {
        const btVector3 apart = closed->point - gjk->point;
        EXPECT_LT(std::abs(apart.dot(gjk->normal)), 1e-3f);
      }
    }
  }
}

// A capsule that is one part of a body's compound: its contact is made, named after its part
// and kept in manifolds as Bullet's own algorithm keeps it.
TEST_F(CapsuleBoxTest, ACompoundsCapsulePartMakesItsContactAsBulletDoes) {
  struct Seen {
    int manifolds = 0;
    float distance[2] = {1, 1};  // per part
  };
  auto run = [](bool closedForm) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    CapsuleBoxAlgorithm::CreateFunc capsuleBox;
    if (closedForm) {
      dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &capsuleBox);
      dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                             &capsuleBox);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape floorShape(btVector3(5, 0.5f, 5));
    btCapsuleShape capsuleShape(0.3f, 1.2f);
    btSphereShape sphereShape(0.25f);
    btCompoundShape body;
    // A capsule standing on the floor and a ball beside it, sunk 1 and 2 cm.
    body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.89f, 0)),
                       &capsuleShape);
    body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.23f, 0)),
                       &sphereShape);
    btCollisionObject floor, walker;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    walker.setCollisionShape(&body);
    world.addCollisionObject(&floor);
    world.addCollisionObject(&walker);
    world.performDiscreteCollisionDetection();
    Seen seen;
    seen.manifolds = dispatcher.getNumManifolds();
    for (int k = 0; k < seen.manifolds; ++k) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(k);
      for (int i = 0; i < m->getNumContacts(); ++i) {
        const btManifoldPoint& p = m->getContactPoint(i);
        const int part = m->getBody0() == &walker ? p.m_index0 : p.m_index1;
        if (part == 0 || part == 1) seen.distance[part] = p.getDistance();
      }
    }
    world.removeCollisionObject(&walker);
    world.removeCollisionObject(&floor);
    return seen;
  };
  const Seen gjk = run(false), closed = run(true);
  EXPECT_EQ(closed.manifolds, gjk.manifolds);
  EXPECT_NEAR(gjk.distance[0], -0.01f, 1e-4f);
  EXPECT_NEAR(gjk.distance[1], -0.02f, 1e-4f);
  EXPECT_NEAR(closed.distance[0], gjk.distance[0], 1e-5f);
  EXPECT_NEAR(closed.distance[1], gjk.distance[1], 1e-5f);
}

// Apart by more than the contact threshold: no contact from either.
TEST_F(CapsuleBoxTest, FarApartMakesNoContact) {
  const btTransform boxPose = btTransform::getIdentity();
  const btTransform capsulePose(btQuaternion::getIdentity(), btVector3(0, 0.5f + 0.9f + 0.03f, 0));
  EXPECT_FALSE(StepContact(false, boxPose, capsulePose, false).has_value());
  EXPECT_FALSE(StepContact(true, boxPose, capsulePose, false).has_value());
}

// Bullet's GJK with EPA: the signed distance between the shapes' surfaces.
btScalar GjkDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                     const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(input, out, nullptr);
  return out.m_hasResult ? out.m_distance : BT_LARGE_FLOAT;
}

// A box trigger's overlap test against spheres and capsules, turned every way around a turned
// box, says what Bullet's GJK says (cases within a millimetre of touching left out).
TEST_F(CapsuleBoxTest, BoxTouchesAgreesWithBulletsGjk) {
  btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));
  box.setMargin(0.1f);  // a rounded margin big enough to tell apart from a sharp box
  const btTransform boxPose(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f),
                            btVector3(0.5f, -0.2f, 0.3f));
  btCapsuleShape capsule(0.3f, 1.2f);
  btCapsuleShapeX lying(0.25f, 0.8f);
  btSphereShape sphere(0.4f);
  const btConvexShape* shapes[] = {&capsule, &lying, &sphere};
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int touching = 0, apart = 0;
  for (int i = 0; i < 3000; ++i) {
    const btConvexShape& other = *shapes[i % 3];
    const btTransform pose(
        btQuaternion(btVector3(next() - 0.5f, next() - 0.5f, next() - 0.5f + 1e-3f).normalized(),
                     next() * 6.28f),
        boxPose(btVector3(next() * 5 - 2.5f, next() * 3.5f - 1.75f, next() * 6.5f - 3.25f)));
    const btScalar distance = GjkDistance(box, boxPose, other, pose);
    if (std::abs(distance) < 1e-3f) continue;
    const bool touches = engine::BoxTouches(box, boxPose, other, pose);
    EXPECT_EQ(touches, distance < 0) << "case " << i << " at distance " << distance;
    ++(touches ? touching : apart);
  }
  EXPECT_GT(touching, 300);
  EXPECT_GT(apart, 300);
}

}  // namespace
