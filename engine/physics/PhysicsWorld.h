#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsDebugView.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

class btDbvtBroadphase;
class btVector3;
struct btCollisionAlgorithmCreateFunc;
struct btBroadphasePair;
struct btDispatcherInfo;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btPersistentManifold;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The World's Bullet world: keeps colliders and bodies in step with their transforms, takes
// one Bullet step of exactly the fixed step, then reports trigger and collision messages.
// Created on first use; it reads assets/physics.json into the World's layers.
class PhysicsWorld : public WorldSystem {
 public:
  static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;
  static constexpr std::uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);  // not "Ignore Raycast"
  static constexpr float MAX_QUERY_DISTANCE = 10000.0f;
  // What a Bullet object's (and a collider shape's) user index says its user pointer is.
  static constexpr int kColliderObject = 1;
  static constexpr int kBodyObject = 2;
  // A body whose shape is its one collider's: it leads to that collider, and through it
  // to the body.
  static constexpr int kSoleColliderBody = 3;
  // A box, sphere or capsule shape bodies of one collider share, marked with its layer.
  static constexpr int kSharedShape = 4;
  // The Bullet object of the body a collider belongs to, or null: what Bullet's pair filter
  // tells bodies apart by.
  static const btCollisionObject* BodyObjectOf(const Collider& c);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  int order() const override { return -100; }
  void PhysicsStep(float dt) override;
  void PhysicsEvents() override;
  void OnComponentDestroyed(Component& c) override;

  PhysicsSettings& settings() { return settings_; }
  Vec3 gravity() const { return settings_.gravity; }
  void SetGravity(Vec3 g);
  // Changes the matrix; objects already in the world are filtered anew.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  // Queries. A zero direction or a negative distance finds nothing; casts starting inside a
  // collider don't report it.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = MAX_QUERY_DISTANCE,
               std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(
      Vec3 origin, Vec3 direction, float maxDistance = MAX_QUERY_DISTANCE,
      std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit,
                std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                  float maxDistance = MAX_QUERY_DISTANCE,
                  std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  std::vector<RaycastHit> SphereCastAll(
      Vec3 origin, float radius, Vec3 direction, float maxDistance = MAX_QUERY_DISTANCE,
      std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Colliders touching the volume, in creation order.
  std::vector<Collider*> OverlapSphere(
      Vec3 center, float radius, std::uint32_t layerMask = ALL_LAYERS,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = kIdentity,
                                    std::uint32_t layerMask = ALL_LAYERS,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  bool CheckSphere(Vec3 center, float radius, std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Pushes transform changes made since the last step to Bullet now (queries see moved
  // objects at once; newly added or removed ones are pushed automatically).
  void SyncTransforms();

  // Boxes where queries may answer differently from before: each object added, removed or
  // placed, each body that moved or changed its parts notes its box with the next serial. A
  // query whose reach meets no box noted after `since` answers as it did then (a collider's
  // own layer or trigger flag counts once the next step or sync has taken it in). Only the
  // latest boxes are kept: for an older serial everything counts as changed. Each box carries
  // the layers of what changed there (a body's, all its parts'): a query on none of them
  // answers as before wherever the box lies.
  struct ChangedBox {
    std::uint64_t serial;
    Vec3 lo, hi;
    std::uint32_t layers = ALL_LAYERS;
  };
  std::uint64_t changeSerial() const {
    askedSerial_ = changeSerial_;
    return changeSerial_;
  }
  // The boxes noted after `since`, oldest first; false when some of them are forgotten.
  bool ChangesSince(std::uint64_t since, std::span<const ChangedBox>& out);
  // Whether one of those meets the box.
  bool ChangedWithin(std::uint64_t since, Vec3 lo, Vec3 hi);
  // Inline: the light-probe grid asks it for each of its rays against each box.
  static bool Meets(const ChangedBox& box, Vec3 lo, Vec3 hi) {
    constexpr float kSlack = 0.01f;  // a centimetre in hand against rounding in the boxes
    return box.lo.x <= hi.x + kSlack && box.hi.x >= lo.x - kSlack && box.lo.y <= hi.y + kSlack &&
           box.hi.y >= lo.y - kSlack && box.lo.z <= hi.z + kSlack && box.hi.z >= lo.z - kSlack;
  }

  PhysicsDebugView DebugView() const;
  btDiscreteDynamicsWorld& bullet() { return *dynamics_; }

  // ---- for colliders and bodies ----------------------------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool sendExits);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  // The collider an object stands for (a body's compound child by index).
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

 private:
  // A contact point as Bullet gave it, seen from the pair's a.
  struct PointData {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // from b toward a
    float separation = 0.0f;
  };
  // A touching pair as the last step saw it. Its colliders are live: removing one ends its
  // pairs at once. One cache line: thousands are written, sorted and read every step.
  struct Pair {
    std::uint64_t ida = 0, idb = 0;  // the key: a created first
    Collider* a = nullptr;
    Collider* b = nullptr;
    // Its points are worked out only for a message: until then they are the marked points
    // of one manifold of the step; once gathered they lie in the step's point list.
    union {
      const btPersistentManifold* manifold = nullptr;
      std::uint32_t firstPoint;
    };
    Vec3 impulseOnA{0.0f};
    int order = 0;  // when Bullet listed it, so pairs met twice merge in a fixed order
    std::uint16_t pointCount = 0;
    std::uint8_t pointMask = 0;  // the manifold's points, one bit each
    // Whether each side takes stays (kListen bits), as of listenEpoch_ and listenParts_.
    std::uint8_t listen = 0;
    bool trigger = false;
    bool swapped = false;   // a is the manifold's second object
    bool gathered = false;  // points in the list
    static constexpr std::uint8_t kListenKnown = 1, kListenA = 2, kListenB = 4;
    bool SameKey(const Pair& o) const { return ida == o.ida && idb == o.idb; }
    bool KeyBefore(const Pair& o) const { return ida != o.ida ? ida < o.ida : idb < o.idb; }
  };
  enum class Phase { Enter, Stay, Exit };
  // A message waiting for delivery; handlers may destroy either side meanwhile. Its points
  // lie in its list's point list.
  struct Event {
    Phase phase = Phase::Stay;
    Ref<Collider> a, b;
    bool trigger = false;
    // For stays: whether anyone on each side took them as of the World's live epoch then.
    bool listenA = true, listenB = true;
    std::uint64_t epoch = 0;
    std::uint32_t firstPoint = 0, pointCount = 0;
    Vec3 impulseOnA{0.0f};
  };
  // Lists whose slots are reused from step to step, and the points of all their entries in
  // one list beside them: steady play allocates nothing here.
  template <typename T>
  struct Slots {
    std::vector<T> items;
    size_t count = 0;
    std::vector<PointData> points;
    T& Push() {
      if (count == items.size()) items.emplace_back();
      return items[count++];
    }
    void Clear() {
      count = 0;
      points.clear();
    }
    std::span<const PointData> PointsOf(const T& t) const {
      return {points.data() + t.firstPoint, t.pointCount};
    }
    T* begin() { return items.data(); }
    T* end() { return items.data() + count; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
  };

  friend class TrackingBroadphase;
  void NoteChanged(const btVector3& lo, const btVector3& hi, int layers);
  // False once nobody holds a serial the kept boxes could answer for: boxes noted from then
  // until the next changeSerial() would be dropped unread, so they are not worked out.
  bool KeepingNotes() {
    if (changeSerial_ - askedSerial_ < kKeptNotes) return true;
    if (forgottenUpTo_ != changeSerial_ || !changed_.empty()) ForgetNotes();
    return false;
  }
  void ForgetNotes();
  void NoteObject(const btCollisionObject& o);
  void Sync();
  void SyncColliders();
  void SyncIfDirty() {
    if (dirty_) Sync();
  }
  void SyncCollider(Collider& c);
  void MoveToBody(Collider& c, Rigidbody* b);
  void BuildCollider(Collider& c, Vec3 scale);
  void PlaceOwnObject(Collider& c);
  // PlaceOwnObject for a collider whose transform has not changed since it was placed.
  void KeepOwnObject(Collider& c);
  void AddOwnObject(Collider& c);
  void SyncBody(Rigidbody& b);
  void PlaceMoveTarget(Rigidbody& b);
  void LimitVelocities(Rigidbody& b, float dt);
  void ApplyBodySettings(Rigidbody& b, bool force);
  // Whether the editor values are what was last applied: asked for every body, every step.
  static bool SettingsAsApplied(const Rigidbody& b);
  void ClearCompound(Rigidbody& b);
  void UseShape(Rigidbody& b, btCollisionShape* shape, Collider* sole);
  void RebuildBody(Rigidbody& b);
  void AddBodyToBullet(Rigidbody& b);
  void RemoveBodyFromBullet(Rigidbody& b);
  void PlaceBodyFromTransform(Rigidbody& b, bool keepMotion);
  void WriteBack(Rigidbody& b);
  void WriteBackBodies();
  Rigidbody* FindBody(const Collider& c) const;
  std::uint32_t BodyGroup(const Rigidbody& b) const;
  void CollectContacts();
  void MergePair(Pair& into, const Pair& p);
  static_assert(sizeof(Pair) == 64);
  // Appends a pair of this step's points to `to`.
  void GatherPoints(const Pair& p, std::vector<PointData>& to);
  // What a manifold between two objects of one collider each says of its pair, worked out
  // once: both sides, in key order, and whether they meet.
  struct KnownPair {
    const btCollisionObject* object0 = nullptr;  // the manifold's objects, as Bullet has them
    const btCollisionObject* object1 = nullptr;
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint64_t ida = 0, idb = 0;
    bool meets = false, trigger = false, swapped = false;
  };
  KnownPair Meeting(Collider* c0, Collider* c1) const;
  const KnownPair* KnownPairOf(btPersistentManifold& m);
  const KnownPair* LearnPair(btPersistentManifold& m);
  Pair& PushPair(Collider* a, std::uint64_t ida, Collider* b, std::uint64_t idb, bool trigger);
  void AddPoints(const btPersistentManifold& m, int from, int to, const KnownPair& sides);
  Collider* PartOf(const btCollisionObject* object, int childIndex) const;
  void QueueEvent(Phase phase, Pair& p);
  // Whether a stay message of this kind on the collider would reach anyone.
  bool Listens(Collider& c, bool trigger);
  void Deliver(const Event& e, std::span<const PointData> points);
  bool NobodyTakes(const Event& e, bool sideA);
  void DeliverSide(const Event& e, std::span<const PointData> points, bool sideA);
  bool HitsTriggers(QueryTriggerInteraction q) const;
  Vec3 BodyVelocityAtStart(const Collider& c) const;
  // Bullet asks this for each child pair of a body's shape: the matrix per collider pair.
  static bool ChildPairMeets(const btCollisionShape* a, const btCollisionShape* b);
  // The shape a body of this one collider uses: one shared by every body whose collider has
  // the same kind, size and layer (thousands of walkers read one shape where each had its
  // own), or none for other kinds.
  std::shared_ptr<btCollisionShape> SharedShape(const Collider& c);
  // Bullet's narrowphase for each pair whose bounds meet: a trigger against convex parts only
  // needs to know whether they overlap, not the contact points.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  // False when the pair's shapes need Bullet's own contact points.
  bool TestTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher);

  PhysicsSettings settings_;
  // Before the Bullet objects: their teardown still reports the objects leaving.
  std::vector<ChangedBox> changed_;
  std::uint64_t changeSerial_ = 0;
  std::uint64_t forgottenUpTo_ = 0;  // boxes up to this serial were dropped
  mutable std::uint64_t askedSerial_ = 0;  // the latest serial handed out
  static constexpr std::size_t kKeptNotes = 4096;
  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleBox_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  // Every registered collider in registration order, with what the step reads of it each
  // time kept at hand.
  struct Watched {
    Collider* c;
    const Transform* transform;
    const GameObject* object;  // its layer
  };
  std::vector<Watched> colliders_;
  std::vector<Rigidbody*> bodies_;
  // Each body's velocity as the step began, by its slot: written for every body every step
  // in a walk of its own, apart from the body's lines.
  std::vector<Vec3> startVelocities_;
  bool dirty_ = false;          // something was added or removed since the last sync
  // Bumped whenever a collider changes body (or a component shows it takes no stays).
  std::uint64_t partsSerial_ = 0;
  bool topologyDirty_ = false;  // colliders may belong to other bodies now
  std::uint64_t syncedLayerChanges_ = ~std::uint64_t{0};  // as of the last collider pass
  // Trigger pairs found overlapping in this step's narrowphase, without contact points.
  struct Touch {
    Collider* a;
    Collider* b;
  };
  std::vector<Touch> touches_;
  Slots<Pair> pairs_;  // sorted by key
  Slots<Pair> next_;   // the step being collected
  std::vector<Pair> sorted_;  // next_ put in order
  std::vector<std::uint32_t> order_;    // slots, put in key order
  std::vector<std::uint32_t> placeOf_;  // where the k-th pair Bullet listed was in key order
  Pair* last_ = nullptr;                // the pair pushed last
  // The pairs of manifolds read before, so the walk over the manifolds reads them in a row
  // instead of both sides' Bullet objects and colliders. A manifold keeps its entry's place
  // in Bullet's spare companion id (-1: a side of several parts, whose points name the part).
  // What a side says changes, while its manifolds live, only where a collider is built, its
  // layer or the layer matrix changes, or a body's shape is chosen (a collider joining,
  // leaving or moving comes to one of these): each drops the list.
  std::vector<KnownPair> knownPairs_;
  bool knownStale_ = true;
  std::vector<std::uint32_t> ended_;  // last step's pairs not met again, by slot
  struct SharedShapeKey {
    int type = 0, layer = 0;
    std::array<std::uint32_t, 7> bits{};  // dimensions, margin and scaling, bit for bit
    auto operator<=>(const SharedShapeKey&) const = default;
  };
  std::map<SharedShapeKey, std::weak_ptr<btCollisionShape>> sharedShapes_;
  size_t sharedKept_ = 16;  // entries after the last sweep of unused ones
  // The live epoch and parts serial the pairs' listen answers were given under: one change
  // and every answer is asked again.
  std::uint64_t listenEpoch_ = 0, listenParts_ = 0;
  Slots<Event> events_;
  Slots<Event> delivering_;
  // Per nesting level of deliveries (a handler may end pairs, which delivers at once).
  std::deque<Collision> collisions_;
  std::vector<Component*> receivers_;
  int deliveryDepth_ = 0;
  long long steps_ = 0;
  Vec3 appliedGravity_{0.0f};
};

}  // namespace engine
