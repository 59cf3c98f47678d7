/*
 * Finds contacts between a capsule and a box by measuring from the capsule's core segment to the
 * box's core in the box's frame. The nearest pair, moved out by the radius or the margin, gives
 * the point, normal and distance; cores that meet are handed to GJK and EPA instead. Results go
 * into a manifold that is either passed in at construction or made on the first collision, and the
 * ownership flag decides who lists, refreshes and releases it.
 */
#include "engine/physics/CapsuleBoxAlgorithm.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine {

namespace {

// Cores closer than this count as meeting: the penetration depth decides the contact.
constexpr btScalar kCoresMeet = btScalar(1e-3);

// Signed distance by which v lies outside the range -half to half, zero within it: with half 1, a
// v of 1.5 gives 0.5 and -1.5 gives -0.5.
btScalar Excess(btScalar v, btScalar half) {
  if (v > half) return v - half;
  if (v < -half) return v + half;
  return btScalar(0);
}

}  // namespace

btScalar SegmentBoxNearest(const btVector3& a, const btVector3& b, const btVector3& half,
                           btVector3& onSegment, btVector3& onBox) {
  // The squared distance along the segment is convex and, between the points where the
  // segment crosses a face's plane, one quadratic: the least of each piece is the answer.
  const btVector3 d = b - a;
  // Room for 0, two crossings on each of three axes, and 1. The cuts must stay sorted, since
  // neighbours are read as the ends of a piece.
  btScalar cuts[8] = {btScalar(0)};
  int n = 1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: there is no crossing, and the division below would be by
    // zero.
    if (d[i] == btScalar(0)) continue;
    for (btScalar side : {half[i], -half[i]}) {
      const btScalar t = (side - a[i]) / d[i];
      if (!(t > btScalar(0) && t < btScalar(1))) continue;
      int j = n++;  // kept in order: at most six
      for (; j > 1 && cuts[j - 1] > t; --j) cuts[j] = cuts[j - 1];
      cuts[j] = t;
    }
  }
  cuts[n++] = btScalar(1);
  btScalar best = BT_LARGE_FLOAT;
  btScalar bestT = btScalar(0);
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1];
    // No face plane is crossed within a piece, so its midpoint tells which faces the whole piece
    // lies beyond. Axes on which it is between the faces add nothing to the distance.
    const btVector3 mid = a + d * ((t0 + t1) * btScalar(0.5));
    btScalar num = btScalar(0), den = btScalar(0);
    for (int i = 0; i < 3; ++i) {
      if (mid[i] > half[i]) {
        num += (a[i] - half[i]) * d[i];
        den += d[i] * d[i];
      } else if (mid[i] < -half[i]) {
        num += (a[i] + half[i]) * d[i];
        den += d[i] * d[i];
      }
    }
    // Where the slope of the squared distance is zero, held within the piece. A zero den means the
    // distance is constant there, so the start serves. From (-2, 2, 0) to (2, 2, 0) with half 1
    // the cuts are 0, 0.25, 0.75 and 1; the first piece has num -4 and den 16, so t is 0.25 and
    // the squared distance 1.
    const btScalar t = den > btScalar(0) ? std::clamp(-num / den, t0, t1) : t0;
    const btVector3 p = a + d * t;
    const btScalar ex = Excess(p.x(), half.x()), ey = Excess(p.y(), half.y()),
                   ez = Excess(p.z(), half.z());
    const btScalar f = ex * ex + ey * ey + ez * ez;
    // Strict, so among equal distances the point nearest to a is kept.
    if (f < best) {
      best = f;
      bestT = t;
    }
  }
  onSegment = a + d * bestT;
  onBox = btVector3(std::clamp(onSegment.x(), -half.x(), half.x()),
                    std::clamp(onSegment.y(), -half.y(), half.y()),
                    std::clamp(onSegment.z(), -half.z(), half.z()));
  return (onSegment - onBox).length2();
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold) {}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  // A manifold received at construction belongs to whoever passed it in, so it is not released
  // here.
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  // Made at the first collision and kept by the algorithm, so contact points can persist from step
  // to step.
  if (!manifold_) {
    manifold_ =
        m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  result->setPersistentManifold(manifold_);

  // The pair can arrive in either order. The roles are sorted out here, but body0 and body1 still
  // decide which way the normal points.
  const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* boxSide = boxFirst ? body0 : body1;
  const btCollisionObjectWrapper* capsuleSide = boxFirst ? body1 : body0;
  const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
  const btTransform& boxPose = boxSide->getWorldTransform();
  const btTransform& capsulePose = capsuleSide->getWorldTransform();
  const btScalar boxMargin = box->getMargin();
  const btScalar radius = capsule->getRadius();
  const btScalar reach = boxMargin + radius + manifold_->getContactBreakingThreshold() +
                         result->m_closestPointDistanceThreshold;

  // The core segment is symmetric about the capsule's centre, so tip and -tip are its two ends.
  btVector3 tip(0, 0, 0);
  tip[capsule->getUpAxis()] = capsule->getHalfHeight();
  btVector3 onSegment, onBox;
  const btScalar d2 =
      SegmentBoxNearest(boxPose.invXform(capsulePose(tip)), boxPose.invXform(capsulePose(-tip)),
                        box->getHalfExtentsWithoutMargin(), onSegment, onBox);
  // The normal comes from dividing by the distance between the cores, which gives no dependable
  // direction when they nearly coincide.
  if (d2 < kCoresMeet * kCoresMeet) {
    static btGjkEpaPenetrationDepthSolver epa;
    btVoronoiSimplexSolver simplex;
    // Taken in body order, not as box and capsule, so that GJK reports its normal the way the
    // result expects.
    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    btGjkPairDetector gjk(shape0, shape1, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    gjk.getClosestPoints(input, *result, info.m_debugDraw);
  } else {
    const btScalar coreDistance = btSqrt(d2);
    // Negative when the surfaces overlap: cores 0.5 apart with a margin of 0.04 and a radius of
    // 0.5 give -0.04.
    const btScalar distance = coreDistance - boxMargin - radius;
    if (distance < reach) {
      const btVector3 segmentPoint = boxPose(onSegment);
      const btVector3 boxPoint = boxPose(onBox);
      // The normal points from the second body toward the first; the point is on the second.
      if (boxFirst) {
        const btVector3 normal = (boxPoint - segmentPoint) / coreDistance;
        result->addContactPoint(normal, segmentPoint + normal * radius, distance);
      } else {
        const btVector3 normal = (segmentPoint - boxPoint) / coreDistance;
        result->addContactPoint(normal, boxPoint + normal * boxMargin, distance);
      }
    }
  }
  // Drops stored points that have drifted apart. A shared manifold is left alone, as other parts'
  // algorithms may still be adding to it.
  if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory comes from the dispatcher, so the algorithm must be destroyed and given back
  // through it, not with delete.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (memory) CapsuleBoxAlgorithm(ci, body0, body1);
}

}  // namespace engine
