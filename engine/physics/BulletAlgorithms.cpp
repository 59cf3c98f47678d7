#include "engine/physics/BulletAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/CapsuleBoxAlgorithm.h"

namespace engine {

namespace {

// A ray against Bullet's box, sphere and capsule in closed form, in the shape's own frame
// (`o` + t `d`, t in [0, 1]); Bullet's general convex cast iterates to within a centimetre.
// A ray starting inside (or on) the shape has no hit, as with Bullet.
struct ShapeHit {
  btScalar t;
  btVector3 normal;  // in the shape's frame
};

bool RayBox(const btBoxShape& box, const btVector3& o, const btVector3& d, ShapeHit& out) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == btScalar(0)) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const btScalar inv = btScalar(1) / d[i];
    btScalar t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0 || !(enter > btScalar(0)) || enter > btScalar(1)) return false;
  out.t = enter;
  out.normal = btVector3(0, 0, 0);
  out.normal[axis] = side;
  return true;
}

// The first t >= 0 where o + t d meets the sphere at c; false from inside.
bool RaySphereAt(const btVector3& c, btScalar r, const btVector3& o, const btVector3& d,
                 btScalar& t) {
  const btVector3 m = o - c;
  const btScalar a = d.length2();
  const btScalar b = m.dot(d);
  const btScalar k = m.length2() - r * r;
  if (k <= btScalar(0) || b >= btScalar(0) || a == btScalar(0)) return false;
  const btScalar disc = b * b - a * k;
  if (disc < btScalar(0)) return false;
  t = (-b - std::sqrt(disc)) / a;
  return true;
}

bool RaySphere(const btSphereShape& sphere, const btVector3& o, const btVector3& d,
               ShapeHit& out) {
  const btScalar r = sphere.getRadius();
  btScalar t;
  if (!RaySphereAt(btVector3(0, 0, 0), r, o, d, t) || t > btScalar(1)) return false;
  out.t = t;
  out.normal = (o + d * t) / r;
  return true;
}

bool RayCapsule(const btCapsuleShape& capsule, const btVector3& o, const btVector3& d,
                ShapeHit& out) {
  const int up = capsule.getUpAxis();
  const btScalar r = capsule.getRadius(), hh = capsule.getHalfHeight();
  // Inside: no hit.
  {
    btVector3 core(0, 0, 0);
    core[up] = std::clamp(o[up], -hh, hh);
    if ((o - core).length2() <= r * r) return false;
  }
  btScalar best = BT_LARGE_FLOAT;
  btVector3 normal(0, 0, 0);
  // The side: the infinite cylinder around the axis, within the segment.
  btVector3 o2 = o, d2 = d;
  o2[up] = 0;
  d2[up] = 0;
  const btScalar a = d2.length2();
  if (a > btScalar(0)) {
    const btScalar b = o2.dot(d2);
    const btScalar k = o2.length2() - r * r;
    const btScalar disc = b * b - a * k;
    if (disc >= btScalar(0)) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      const btScalar along = o[up] + d[up] * t;
      if (t >= btScalar(0) && along >= -hh && along <= hh) {
        best = t;
        normal = (o2 + d2 * t) / r;
      }
    }
  }
  // The end caps.
  for (const btScalar end : {-hh, hh}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btScalar t;
    if (RaySphereAt(c, r, o, d, t) && t < best) {
      best = t;
      normal = (o + d * t - c) / r;
    }
  }
  if (best > btScalar(1)) return false;
  out.t = best;
  out.normal = normal;
  return true;
}

// The closed-form hit of a ray (world `from` to `to`) on one shape placed at `pose`. False
// when the shape is not one of the three; `hit` says whether it was struck.
bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, bool& hit, ShapeHit& out) {
  const int type = shape.getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
      type != CAPSULE_SHAPE_PROXYTYPE)
    return false;
  const btVector3 o = pose.invXform(from);
  const btVector3 d = (to - from) * pose.getBasis();
  switch (type) {
    case BOX_SHAPE_PROXYTYPE:
      hit = RayBox(static_cast<const btBoxShape&>(shape), o, d, out);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = RaySphere(static_cast<const btSphereShape&>(shape), o, d, out);
      break;
    default:
      hit = RayCapsule(static_cast<const btCapsuleShape&>(shape), o, d, out);
      break;
  }
  if (hit) out.normal = (pose.getBasis() * out.normal).normalized();
  return true;
}

// The broadphase walk of Bullet's own ray test, with boxes, spheres and capsules (alone or
// as a body's parts) answered in closed form; other shapes go to Bullet.
struct RayWalk : btBroadphaseRayCallback {
  btCollisionWorld::RayResultCallback& result;
  btVector3 from, to;
  btTransform fromPose, toPose;

  RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
      : result(r), from(f), to(t) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT)
                                                       : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    bool hit = false;
    ShapeHit h;
    if (RayShape(*shape, pose, from, to, hit, h)) {
      if (hit) Report(object, h, nullptr);
      return true;
    }
    if (shape->isCompound()) {
      const auto& compound = *static_cast<const btCompoundShape*>(shape);
      const int n = compound.getNumChildShapes();
      bool closedForm = true;
      for (int i = 0; i < n && closedForm; ++i) {
        const int type = compound.getChildShape(i)->getShapeType();
        closedForm = type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
                     type == CAPSULE_SHAPE_PROXYTYPE;
      }
      if (closedForm) {
        for (int i = 0; i < n; ++i) {
          if (result.m_closestHitFraction == btScalar(0)) break;
          RayShape(*compound.getChildShape(i), pose * compound.getChildTransform(i), from, to,
                   hit, h);
          if (!hit) continue;
          btCollisionWorld::LocalShapeInfo info;
          info.m_shapePart = -1;
          info.m_triangleIndex = i;
          Report(object, h, &info);
        }
        return true;
      }
    }
    btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, pose, result);
    return true;
  }

  void Report(const btCollisionObject* object, const ShapeHit& h,
              btCollisionWorld::LocalShapeInfo* info) {
    if (!(h.t < result.m_closestHitFraction)) return;
    btCollisionWorld::LocalRayResult r(object, info, h.normal, h.t);
    result.addSingleResult(r, true);
  }
};

// Whether the shapes overlap, by Bullet's GJK without its penetration depth: any overlap
// of the cores is enough, and otherwise the closest points say it.
bool ConvexShapesTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                       const btTransform& tb) {
  struct SeesPenetration : btConvexPenetrationDepthSolver {
    bool seen = false;
    bool calcPenDepth(btSimplexSolverInterface&, const btConvexShape*, const btConvexShape*,
                      const btTransform&, const btTransform&, btVector3&, btVector3&, btVector3&,
                      btIDebugDraw*) override {
      seen = true;
      return false;
    }
  };
  struct Nearest : btDiscreteCollisionDetectorInterface::Result {
    bool any = false;
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      any = true;
      distance = std::min(distance, depth);
    }
  };
  btVoronoiSimplexSolver simplex;
  SeesPenetration penetration;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  const btScalar reach = a.getMargin() + b.getMargin() + CONTACT_DISTANCE;
  input.m_maximumDistanceSquared = reach * reach;
  Nearest nearest;
  gjk.getClosestPoints(input, nearest, nullptr);
  return penetration.seen || (nearest.any && nearest.distance <= TRIGGER_DISTANCE);
}

}  // namespace

void RayTest(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
  RayWalk walk(from, to, result);
  // Bullet's walk of both trees in its own order (so equal hits resolve as with Bullet), but
  // a node whose box the ray enters beyond the nearest hit so far is left out: nothing in it
  // could be nearer. The reach keeps a millimetre in hand against rounding.
  thread_local std::vector<const btDbvtNode*> stack;
  const btScalar length = walk.m_lambda_max;
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      if (result.m_closestHitFraction == btScalar(0)) return;
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      const btScalar reach =
          std::min(length, result.m_closestHitFraction * length + btScalar(0.001));
      btScalar enter = 1;
      if (!btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, enter, 0, reach))
        continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        walk.process(static_cast<const btBroadphaseProxy*>(node->data));
      }
    }
  }
}

// A box against another convex shape. The other's world box decides most cases at once:
// wholly inside the box (a player standing in an area) or beyond one of its faces.
bool BoxTouches(const btBoxShape& box, const btTransform& tb, const btConvexShape& other,
                const btTransform& to) {
  btVector3 lo, hi;
  other.getAabb(to, lo, hi);
  const btVector3 centre = (lo + hi) * btScalar(0.5);
  const btVector3 extents = (hi - lo) * btScalar(0.5);
  const btMatrix3x3& basis = tb.getBasis();
  const btVector3 local = (centre - tb.getOrigin()) * basis;  // into the box's frame
  const btVector3 half = box.getHalfExtentsWithMargin();
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const btVector3 axis = basis.getColumn(i);
    const btScalar reach = std::abs(axis.x()) * extents.x() + std::abs(axis.y()) * extents.y() +
                           std::abs(axis.z()) * extents.z();
    const btScalar d = std::abs(local[i]);
    if (d - reach > half[i]) return false;
    if (d + reach > half[i]) inside = false;
  }
  if (inside) return true;
  // A sphere is a point and a capsule a segment, each with its radius as margin, and Bullet's
  // box a smaller box with a rounded margin: they touch when the cores come within both
  // margins, which is what GJK finds by iterating.
  const int type = other.getShapeType();
  if (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) {
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    btScalar reach = box.getMargin() + TRIGGER_DISTANCE;
    btVector3 a = tb.invXform(to.getOrigin()), b = a;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
      reach += static_cast<const btSphereShape&>(other).getRadius();
    } else {
      const auto& capsule = static_cast<const btCapsuleShape&>(other);
      reach += capsule.getRadius();
      const btVector3 end = to.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
      a = tb.invXform(to.getOrigin() + end);
      b = tb.invXform(to.getOrigin() - end);
    }
    btVector3 onSegment, onBox;
    return SegmentBoxNearest(a, b, core, onSegment, onBox) <= reach * reach;
  }
  return ConvexShapesTouch(box, tb, other, to);
}

}  // namespace engine
