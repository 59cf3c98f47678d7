// The PhysicsWorld's queries: rays, sphere casts and overlaps.
#include <algorithm>
#include <set>

#include <btBulletDynamicsCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/BulletAlgorithms.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Decides what a query sees in two steps: Object weeds out whole Bullet objects cheaply, then
// Accept settles each collider. Object may let too much through but must not drop an object that
// holds a wanted collider, since Accept is not asked about it afterwards.
struct Filter {
  const PhysicsWorld* world;
  std::uint32_t mask;
  bool triggers;

  // Coarse test on the object's layer bits (a body carries all its colliders' layers); a
  // trigger the query ignores is skipped before Bullet works out where it is hit.
  bool Object(const btBroadphaseProxy* proxy) const {
    // With a mask for layer 3 (binary 1000), a body with colliders on layers 0 and 3 (1001) passes
    // here, and Accept later turns down its layer 0 part.
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    if (triggers) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The cast below holds only for objects tagged as colliders; others go on to Accept.
    if (o->getUserIndex() != PhysicsWorld::kColliderObject) return true;
    return !static_cast<const Collider*>(o->getUserPointer())->isTrigger;
  }
  Collider* Accept(const btCollisionObject* o, int child) const {
    Collider* c = world->ColliderOf(o, child);
    // The shift needs a layer from 0 to 31.
    if (!c || (mask & (1u << c->layer())) == 0) return nullptr;
    if (c->isTrigger && !triggers) return nullptr;
    return c;
  }
};

// Casts report every collider once, at its nearest hit; `closest` keeps only the last one
// reported (Bullet reports ever nearer hits then). No allocation for a closest ray.
struct Hits {
  explicit Hits(bool nearestOnly) : closest(nearestOnly) {}
  bool closest;
  std::vector<std::pair<Collider*, RaycastHit>> byCollider;
  Collider* nearest = nullptr;
  RaycastHit nearestHit;

  void Add(Collider* c, Vec3 point, Vec3 normal, float distance) {
    RaycastHit* kept = nullptr;
    if (closest) {
      // Compares distances only within one collider. Another collider replaces the kept one
      // unchecked, which is right only while the callback lowers m_closestHitFraction after each
      // hit.
      if (nearest == c && nearestHit.distance <= distance) return;
      nearest = c;
      kept = &nearestHit;
    } else {
      auto it = std::find_if(byCollider.begin(), byCollider.end(),
                             [c](const auto& e) { return e.first == c; });
      // A mesh can report several triangles of one collider; a nearer one overwrites its entry, a
      // farther one is dropped.
      if (it != byCollider.end() && it->second.distance <= distance) return;
      kept = it != byCollider.end() ? &it->second : &byCollider.emplace_back(c, RaycastHit{}).second;
    }
    kept->point = point;
    kept->normal = Normalize(normal);
    kept->distance = distance;
    kept->collider = c;
  }
  std::vector<RaycastHit> Sorted() {
    std::sort(byCollider.begin(), byCollider.end(), [](const auto& x, const auto& y) {
      if (x.second.distance != y.second.distance) return x.second.distance < y.second.distance;
      // Equal distances fall back on the instance id, so the order doesn't depend on how Bullet
      // walks the scene.
      return x.first->GetInstanceID() < y.first->GetInstanceID();
    });
    std::vector<RaycastHit> out;
    out.reserve(byCollider.size());
    for (auto& [c, h] : byCollider) out.push_back(h);
    return out;
  }
};

// Turns Bullet's ray hits into Hits entries. The fraction it returns tells Bullet how much of the
// ray still matters: left as it was, the cast goes on past a rejected collider; lowered, anything
// farther is cut off.
struct RayCallback : btCollisionWorld::RayResultCallback {
  Filter filter;
  Hits& hits;
  btVector3 from, to;
  float length;
  Vec3 origin;

  RayCallback(Filter f, Hits& h, Vec3 o, Vec3 end, float len)
      : filter(f), hits(h), from(bt::ToBt(o)), to(bt::ToBt(end)), length(len), origin(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Bullet passes a compound's child index in the triangle field too; -1 means the hit names no
    // part.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = filter.Accept(r.m_collisionObject, child);
    if (!c) return m_closestHitFraction;
    // A ray that starts inside a shape doesn't hit it.
    if (c->convex() && SqrMagnitude(c->ClosestPoint(origin) - origin) < 1e-10f)
      return m_closestHitFraction;
    // A normal in object space needs only the object's rotation, not its position.
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const float f = static_cast<float>(r.m_hitFraction);
    // The fraction runs from 0 at the start to 1 at the end: 0.25 of a 20 unit ray is a hit 5
    // units away.
    hits.Add(c, bt::ToVec(from.lerp(to, f)), bt::ToVec(n), f * length);
    m_collisionObject = r.m_collisionObject;
    // When all hits are wanted the fraction keeps its starting value of 1, so farther colliders
    // are still reported.
    if (hits.closest) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
};

// The sphere's counterpart of RayCallback. The distance it records is how far the sphere's centre
// travels before touching, while the point lies where the surfaces meet, so the point is not
// origin plus direction times distance.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  Filter filter;
  Hits& hits;
  float length;
  Vec3 origin;
  float radius;

  SweepCallback(Filter f, Hits& h, Vec3 o, float len, float r)
      : filter(f), hits(h), length(len), origin(o), radius(r) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = filter.Accept(r.m_hitCollisionObject, child);
    if (!c) return m_closestHitFraction;
    // Shapes the sphere overlaps where it starts are not hits.
    if (c->convex() && Distance(c->ClosestPoint(origin), origin) < radius)
      return m_closestHitFraction;
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, m_hitPointLocal is in world space for a convex sweep, so unlike the normal
    // it is never transformed.
    hits.Add(c, bt::ToVec(r.m_hitPointLocal), bt::ToVec(n),
             static_cast<float>(r.m_hitFraction) * length);
    if (hits.closest) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
};

// Gathers the colliders that touch a query object. One collider can yield many contact points,
// which the set folds into a single entry.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  Filter filter;
  const btCollisionObject* query;
  std::set<Collider*> found;

  OverlapCallback(Filter f, const btCollisionObject* q) : filter(f), query(q) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points where the shapes are merely close; a positive distance is a gap,
    // zero or less a touch.
    if (cp.getDistance() > 0.0f) return 0;
    // The query can arrive as either side of the pair, and the child index must be taken from the
    // same side as the other object.
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other =
        firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    if (Collider* c = filter.Accept(other, firstIsQuery ? i1 : i0)) found.insert(c);
    return 0;
  }
};

// Keeps NaN and infinity out of Bullet, where they would spoil the bounds and tests; the queries
// answer such input with nothing found.
bool Usable(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask,
                                                 QueryTriggerInteraction q) {
  Hits hits(false);
  const Vec3 dir = Normalize(direction);
  // Written as a negated >= so that a NaN distance is refused too, which a plain < 0 would let
  // through. Zero is allowed.
  if (dir == Vec3(0.0f) || !(maxDistance >= 0.0f) || !Usable(origin)) return {};
  // Takes in objects moved since the last sync; without it the ray would meet them at their old
  // places.
  SyncIfDirty();
  const float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
  const Vec3 end = origin + dir * len;
  RayCallback cb(Filter{this, layerMask, HitsTriggers(q)}, hits, origin, end, len);
  RayTest(*broadphase_, cb.from, cb.to, cb);
  return hits.Sorted();
}

// The nearest-only form of RaycastAll: every accepted hit shortens the ray, so the last one kept
// is the nearest. The hit may be null and is written only when something was found.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction q) {
  Hits hits(true);
  const Vec3 dir = Normalize(direction);
  if (dir == Vec3(0.0f) || !(maxDistance >= 0.0f) || !Usable(origin)) return false;
  SyncIfDirty();
  const float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
  const Vec3 end = origin + dir * len;
  RayCallback cb(Filter{this, layerMask, HitsTriggers(q)}, hits, origin, end, len);
  RayTest(*broadphase_, cb.from, cb.to, cb);
  if (!hits.nearest) return false;
  if (hit) *hit = hits.nearestHit;
  return true;
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit* hit, std::uint32_t layerMask,
                            QueryTriggerInteraction q) {
  const float len = Distance(start, end);
  // Coinciding points give no direction. A NaN length gets past this test and is refused by
  // Raycast.
  if (len <= 0.0f) return false;
  return Raycast(start, end - start, hit, len, layerMask, q);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    QueryTriggerInteraction q) {
  Hits hits(false);
  const Vec3 dir = Normalize(direction);
  // A sphere cast needs a radius above zero, unlike OverlapSphere, which accepts zero.
  if (dir == Vec3(0.0f) || !(maxDistance >= 0.0f) || !(radius > 0.0f) || !Usable(origin)) return {};
  SyncIfDirty();
  const float len = std::min(maxDistance, MAX_QUERY_DISTANCE);
  btSphereShape sphere(radius);
  SweepCallback cb(Filter{this, layerMask, HitsTriggers(q)}, hits, origin, len, radius);
  // Both poses have the same rotation, so the sphere is only shifted along the ray.
  dynamics_->convexSweepTest(&sphere, bt::Pose(origin, kIdentity),
                             bt::Pose(origin + dir * len, kIdentity), cb);
  return hits.Sorted();
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                              float maxDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction q) {
  // The nearest of all the hits, so a farther collider met later in the sweep can't win.
  std::vector<RaycastHit> all = SphereCastAll(origin, radius, direction, maxDistance, layerMask, q);
  if (all.empty()) return false;
  // The list is sorted by distance, so its front is the nearest.
  if (hit) *hit = all.front();
  return true;
}

namespace {
// A set of pointers is ordered by address, which can differ from run to run; sorting by instance
// id makes the result repeatable.
std::vector<Collider*> InCreationOrder(const std::set<Collider*>& found) {
  std::vector<Collider*> out(found.begin(), found.end());
  std::sort(out.begin(), out.end(),
            [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction q) {
  if (!(radius >= 0.0f) || !Usable(center)) return {};
  SyncIfDirty();
  // A radius of zero becomes 0.0001, so a query for a single point still has a shape to test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is never added to the world, so nothing has to be removed after the test; it and its
  // shape need only last for the call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(bt::Pose(center, kIdentity));
  OverlapCallback cb(Filter{this, layerMask, HitsTriggers(q)}, &probe);
  dynamics_->contactTest(&probe, cb);
  return InCreationOrder(cb.found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                                std::uint32_t layerMask,
                                                QueryTriggerInteraction q) {
  if (!Usable(center) || !Usable(halfExtents)) return {};
  SyncIfDirty();
  // Negative half-sizes lose their sign and tiny ones are raised: (-2, 0, 1) becomes (2, 0.0001,
  // 1).
  btBoxShape box(bt::ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  box.setMargin(0.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(bt::Pose(center, Normalize(orientation)));
  OverlapCallback cb(Filter{this, layerMask, HitsTriggers(q)}, &probe);
  dynamics_->contactTest(&probe, cb);
  return InCreationOrder(cb.found);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, std::uint32_t layerMask,
                               QueryTriggerInteraction q) {
  // Runs the whole overlap query, so input refused there, such as a negative radius, reads as
  // false here.
  return !OverlapSphere(center, radius, layerMask, q).empty();
}

}  // namespace engine
