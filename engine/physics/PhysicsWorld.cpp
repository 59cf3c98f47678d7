#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/Paths.h"
#include "engine/physics/BulletAlgorithms.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_STARTUP_SYSTEM(PhysicsWorld)

namespace {

constexpr int kColliderObject = PhysicsWorld::kColliderObject;
constexpr int kBodyObject = PhysicsWorld::kBodyObject;
constexpr int kSoleColliderBody = PhysicsWorld::kSoleColliderBody;
constexpr int kSharedShape = PhysicsWorld::kSharedShape;

Collider* OwnCollider(const btCollisionObject* o) {
  return o && o->getUserIndex() == kColliderObject ? static_cast<Collider*>(o->getUserPointer())
                                                   : nullptr;
}
Rigidbody* BodyOf(const btCollisionObject* o) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
  if (o->getUserIndex() == kSoleColliderBody)
    return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
  return nullptr;
}

}  // namespace

const btCollisionObject* PhysicsWorld::BodyObjectOf(const Collider& c) {
  const Rigidbody* b = c.attachedRigidbody();
  return b ? b->bullet_ : nullptr;
}

namespace {

// Which pairs Bullet should look at: the layer matrix (through the filter bits), never two
// parts of one body, triggers only where one side has a body, solids only where one side moves.
// A body's bits are the union of its colliders' layers; ChildPairMeets then decides each
// collider pair inside.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Each side's body as its Bullet object: a body's own object stands for itself, so a
    // body of one collider is told apart without reaching the collider.
    struct Info {
      const btCollisionObject* body = nullptr;
      bool trigger = false;
      bool dynamic = false;
    };
    auto describe = [](const btCollisionObject* o) {
      Info i;
      const int kind = o->getUserIndex();
      if (kind == kBodyObject || kind == kSoleColliderBody) {
        i.body = o;
        i.dynamic = !o->isStaticOrKinematicObject();
      } else if (kind == kColliderObject) {
        i.body = PhysicsWorld::BodyObjectOf(*static_cast<const Collider*>(o->getUserPointer()));
        i.trigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
      }
      return i;
    };
    const Info a = describe(o0), b = describe(o1);
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
  }
};

bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Triggers sleep like the other static objects, so Bullet doesn't refresh their bounds on
// every step (they are placed whenever they move); a pair with one is looked at even when
// both sides sleep, so that a sleeping body inside keeps counting.
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (IsTriggerObject(a) || IsTriggerObject(b))
      return a->checkCollideWith(b) && b->checkCollideWith(a);
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet's world, whose step refreshes the box of each awake object. Our own objects (static
// colliders and triggers) sleep for good, as static objects Bullet never wakes, and are placed
// whenever they move: the refresh walks only the others, in Bullet's own order.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    stale_ = true;
  }
  void removeCollisionObject(btCollisionObject* o) override {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    stale_ = true;
  }
  void addRigidBody(btRigidBody* b) override {
    btDiscreteDynamicsWorld::addRigidBody(b);
    stale_ = true;
  }
  void addRigidBody(btRigidBody* b, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
    stale_ = true;
  }
  void removeRigidBody(btRigidBody* b) override {
    btDiscreteDynamicsWorld::removeRigidBody(b);
    stale_ = true;
  }

  // Bullet's last pass of a step hands each awake body's pose to its motion state. The
  // engine's bodies have none: its own write-back takes that pass's place.
  void synchronizeMotionStates() override {
    if (afterStep) afterStep();
  }
  std::function<void()> afterStep;

  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    if (stale_) {
      mayWake_.clear();
      for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!(o->getUserIndex() == kColliderObject && o->isStaticObject())) mayWake_.push_back(o);
      }
      stale_ = false;
    }
    for (btCollisionObject* o : mayWake_)
      if (o->isActive()) updateSingleAabb(o);
  }

 private:
  std::vector<btCollisionObject*> mayWake_;
  bool stale_ = true;
};

// Three floats bit for bit (a NaN equals itself).
inline bool SameBits3(const float* a, const float* b) {
  return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}
inline bool SameBasis(const btMatrix3x3& m, const float* written) {
  return SameBits3(&m[0][0], written) && SameBits3(&m[1][0], written + 3) &&
         SameBits3(&m[2][0], written + 6);
}

btTransform ShapePose(const Collider& c, Vec3 scale) {
  const Transform& t = c.transform();
  return bt::Pose(t.position(), t.rotation()) * bt::Pose(c.center * scale, c.ShapeRotation());
}

int FilterBits(std::uint32_t bits) {
  return static_cast<int>(bits);
}

Vec3 AbsScale(const Transform& t) {
  return glm::abs(t.lossyScale());
}

}  // namespace

// Bullet's broadphase, noting each box it is given: where an object joined, left or moved.
class TrackingBroadphase final : public btDbvtBroadphase {
 public:
  explicit TrackingBroadphase(PhysicsWorld& world) : world_(world) {}
  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType,
                                 void* user, int group, int mask, btDispatcher* d) override {
    world_.NoteChanged(lo, hi, group);
    return btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, d);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override {
    world_.NoteChanged(proxy->m_aabbMin, proxy->m_aabbMax, proxy->m_collisionFilterGroup);
    btDbvtBroadphase::destroyProxy(proxy, d);
  }
  // Also when the box stays: a turned object may fill it differently.
  void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
               btDispatcher* d) override {
    if (world_.KeepingNotes()) {
      btVector3 a = proxy->m_aabbMin, b = proxy->m_aabbMax;
      a.setMin(lo);
      b.setMax(hi);
      world_.NoteChanged(a, b, proxy->m_collisionFilterGroup);
    }
    btDbvtBroadphase::setAabb(proxy, lo, hi, d);
  }

 private:
  PhysicsWorld& world_;
};

// A serial handed out that long ago would have been forgotten by now anyway.
void PhysicsWorld::ForgetNotes() {
  forgottenUpTo_ = ++changeSerial_;
  changed_.clear();
}

void PhysicsWorld::NoteChanged(const btVector3& lo, const btVector3& hi, int layers) {
  if (!KeepingNotes()) return;
  if (changed_.size() >= kKeptNotes) {
    const size_t drop = kKeptNotes / 2;
    forgottenUpTo_ = changed_[drop - 1].serial;
    changed_.erase(changed_.begin(), changed_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  changed_.push_back(
      {++changeSerial_, bt::ToVec(lo), bt::ToVec(hi), static_cast<std::uint32_t>(layers)});
}

void PhysicsWorld::NoteObject(const btCollisionObject& o) {
  if (!KeepingNotes()) return;
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  const int layers = proxy ? proxy->m_collisionFilterGroup : FilterBits(ALL_LAYERS);
  if (proxy) NoteChanged(proxy->m_aabbMin, proxy->m_aabbMax, layers);
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  NoteChanged(lo, hi, layers);
}

bool PhysicsWorld::ChangesSince(std::uint64_t since, std::span<const ChangedBox>& out) {
  SyncIfDirty();  // as a query would
  out = {};
  if (since < forgottenUpTo_) return false;
  auto first = std::upper_bound(changed_.begin(), changed_.end(), since,
                                [](std::uint64_t s, const ChangedBox& b) { return s < b.serial; });
  out = std::span<const ChangedBox>(changed_).subspan(static_cast<size_t>(first - changed_.begin()));
  return true;
}

bool PhysicsWorld::ChangedWithin(std::uint64_t since, Vec3 lo, Vec3 hi) {
  std::span<const ChangedBox> boxes;
  if (!ChangesSince(since, boxes)) return true;
  for (const ChangedBox& box : boxes)
    if (Meets(box, lo, hi)) return true;
  return false;
}

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  broadphase_ = std::make_unique<TrackingBroadphase>(*this);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              config_.get());
  dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
  static_cast<DynamicsWorld&>(*dynamics_).afterStep = [this] { WriteBackBodies(); };
  // The player's capsule meets the ground's boxes on every step: nearest points in closed form.
  capsuleBox_ = std::make_unique<CapsuleBoxAlgorithm::CreateFunc>();
  dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           capsuleBox_.get());
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           capsuleBox_.get());
  filter_ = std::make_unique<PairFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Process-wide hooks; shapes that are not ours always meet.
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairMeets;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildPairMeets;
  // Moved static colliders update their own bounds; only active objects are refreshed each step.
  dynamics_->setForceUpdateAllAabbs(false);
  settings_.Load(world.paths().assetsDir() / "physics.json", world.layers(), world.log());
  SetGravity(settings_.gravity);
}

PhysicsWorld::~PhysicsWorld() {
  for (const Watched& w : colliders_) {
    Collider* c = w.c;
    if (c->object_) dynamics_->removeCollisionObject(c->object_.get());
    c->physics_ = nullptr;
    c->body_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    if (b->inBullet_) dynamics_->removeRigidBody(b->body_.get());
    b->inBullet_ = false;
    b->physics_ = nullptr;
  }
}

void PhysicsWorld::SetGravity(Vec3 g) {
  settings_.gravity = g;
  dynamics_->setGravity(bt::ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  settings_.IgnoreLayerCollision(a, b, ignore);
  for (const Watched& w : colliders_) w.c->builtLayer_ = -1;
  knownStale_ = true;
  syncedLayerChanges_ = ~GameObject::layerChanges();  // every layer is read again
  for (Rigidbody* b : bodies_) {
    b->group_ = 0;
    b->shapeDirty_ = true;
  }
  dirty_ = true;
}

bool PhysicsWorld::ChildPairMeets(const btCollisionShape* s0, const btCollisionShape* s1) {
  // A compound's child is a collider's own shape; the other side may be a shared one, which
  // carries its layer.
  const PhysicsWorld* w = nullptr;
  const auto layerOf = [&w](const btCollisionShape* s, int& layer) {
    if (s->getUserIndex() == kSharedShape) {
      layer = s->getUserIndex2();
      return true;
    }
    if (s->getUserIndex() != kColliderObject) return false;
    const auto* c = static_cast<const Collider*>(s->getUserPointer());
    if (!c->physics_ || (w && w != c->physics_)) return false;
    w = c->physics_;
    layer = c->builtLayer_;
    return true;
  };
  int a = 0, b = 0;
  if (!layerOf(s0, a) || !layerOf(s1, b) || !w) return true;
  return !w->settings_.GetIgnoreLayerCollision(a, b);
}

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Most pairs are solid: the objects' own flags say so without reaching the colliders.
  if (IsTriggerObject(o0) || IsTriggerObject(o1)) {
    const Collider* c0 = OwnCollider(o0);
    const Collider* c1 = OwnCollider(o1);
    const Collider* trigger =
        c0 && c0->builtTrigger_ ? c0 : c1 && c1->builtTrigger_ ? c1 : nullptr;
    if (trigger && trigger->physics_ && dispatcher.needsCollision(o0, o1) &&
        trigger->physics_->TestTriggerPair(pair, dispatcher))
      return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorld::TestTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // One side a box of its own, the other convex parts: a body's compound children or one shape.
  const btCollisionObject* boxObject = o0;
  const btCollisionObject* other = o1;
  if (o0->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE || !OwnCollider(o0))
    std::swap(boxObject, other);
  const btCollisionShape* boxShape = boxObject->getCollisionShape();
  Collider* boxCollider = OwnCollider(boxObject);
  if (boxShape->getShapeType() != BOX_SHAPE_PROXYTYPE || !boxCollider) return false;
  const btCollisionShape* otherShape = other->getCollisionShape();
  const btCompoundShape* compound =
      otherShape->isCompound() ? static_cast<const btCompoundShape*>(otherShape) : nullptr;
  const int parts = compound ? compound->getNumChildShapes() : 1;
  for (int i = 0; i < parts; ++i) {
    const btCollisionShape* part = compound ? compound->getChildShape(i) : otherShape;
    if (!part->isConvex()) return false;
  }
  // Contact points made before (by another shape) must not count any more.
  if (pair.m_algorithm) dynamics_->getPairCache()->cleanOverlappingPair(pair, &dispatcher);
  const auto& box = *static_cast<const btBoxShape*>(boxShape);
  const btTransform& boxPose = boxObject->getWorldTransform();
  for (int i = 0; i < parts; ++i) {
    Collider* partCollider = ColliderOf(other, compound ? i : -1);
    if (!partCollider || partCollider == boxCollider ||
        settings_.GetIgnoreLayerCollision(boxCollider->builtLayer_, partCollider->builtLayer_))
      continue;
    const auto& part =
        *static_cast<const btConvexShape*>(compound ? compound->getChildShape(i) : otherShape);
    const btTransform pose = compound ? other->getWorldTransform() * compound->getChildTransform(i)
                                      : other->getWorldTransform();
    if (BoxTouches(box, boxPose, part, pose)) touches_.push_back({boxCollider, partCollider});
  }
  return true;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
  if (q == QueryTriggerInteraction::Collide) return true;
  if (q == QueryTriggerInteraction::Ignore) return false;
  return settings_.queriesHitTriggers;
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.physics_ == this) return;
  c.physics_ = this;
  c.body_ = nullptr;
  ++partsSerial_;
  c.built_ = false;
  c.childIndex_ = -1;
  c.poseVersion_ = 0xFFFFFFFFu;
  colliders_.push_back({&c, &c.transform(), &c.gameObject()});
  dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool sendExits) {
  if (c.physics_ != this) return;
  if (c.object_) {
    dynamics_->removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  Rigidbody* body = c.body_;
  if (body) {
    ClearCompound(*body);
    std::erase(body->attached_, &c);
  }
  std::erase_if(colliders_, [&c](const Watched& w) { return w.c == &c; });
  c.physics_ = nullptr;
  c.body_ = nullptr;
  ++partsSerial_;
  c.built_ = false;
  c.followsBody_ = false;
  c.shape_.reset();
  if (body) RebuildBody(*body);
  dirty_ = true;

  // The pairs it was in end now, while it still lives.
  std::vector<Event> ended;
  size_t kept = 0;
  for (size_t i = 0; i < pairs_.count; ++i) {
    Pair& p = pairs_.items[i];
    if (p.a == &c || p.b == &c) {
      if (!sendExits) continue;
      Event& e = ended.emplace_back();
      e.phase = Phase::Exit;
      e.a = p.a;
      e.b = p.b;
      e.trigger = p.trigger;
      e.impulseOnA = p.impulseOnA;
    } else {
      if (kept != i) pairs_.items[kept] = p;
      ++kept;
    }
  }
  pairs_.count = kept;
  for (const Event& e : ended) Deliver(e, {});
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.physics_ == this) return;
  b.physics_ = this;
  b.own_ = &b.transform();
  b.shapeDirty_ = true;
  b.appliedMass_ = -1.0f;
  b.writtenVersion_ = 0xFFFFFFFFu;
  b.bodySlot_ = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(&b);
  startVelocities_.push_back(Vec3(0.0f));
  AddBodyToBullet(b);
  dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.physics_ != this) return;
  RemoveBodyFromBullet(b);
  ClearCompound(b);
  for (Collider* c : b.attached_) {
    c->body_ = nullptr;
    c->built_ = false;
  }
  ++partsSerial_;
  b.attached_.clear();
  // Out of both lists, the bodies after it one slot down: their order is the step's.
  const size_t at = b.bodySlot_;
  bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(at));
  startVelocities_.erase(startVelocities_.begin() + static_cast<std::ptrdiff_t>(at));
  for (size_t i = at; i < bodies_.size(); ++i) bodies_[i]->bodySlot_ = static_cast<std::uint32_t>(i);
  b.physics_ = nullptr;
  b.movePosition_.reset();
  b.moveRotation_.reset();
  b.moveQueued_ = false;
  dirty_ = topologyDirty_ = true;
}

void PhysicsWorld::OnComponentDestroyed(Component& c) {
  // Normally OnDisable took them out already; this covers the World's teardown.
  if (auto* col = dynamic_cast<Collider*>(&c))
    RemoveCollider(*col, false);
  else if (auto* body = dynamic_cast<Rigidbody*>(&c))
    RemoveBody(*body);
}

void PhysicsWorld::AddBodyToBullet(Rigidbody& b) {
  if (b.inBullet_) return;
  dynamics_->addRigidBody(b.body_.get(), FilterBits(b.group_), FilterBits(b.mask_));
  b.inBullet_ = true;
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody& b) {
  if (!b.inBullet_) return;
  dynamics_->removeRigidBody(b.body_.get());
  b.inBullet_ = false;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Rigidbody>(); b && b->physics_ == this) return b;
  }
  return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (Collider* c = OwnCollider(object)) return c;
  if (object && object->getUserIndex() == kSoleColliderBody)
    return static_cast<Collider*>(object->getUserPointer());
  if (Rigidbody* b = BodyOf(object)) {
    if (b->solids_.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids_.size()))
      return b->solids_[static_cast<size_t>(childIndex)];
    return b->solids_.front();
  }
  return nullptr;
}

// ---- keeping Bullet in step ----------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  Sync();
}

void PhysicsWorld::Sync() {
  SyncColliders();
  for (Rigidbody* b : bodies_) SyncBody(*b);
  dirty_ = false;
}

// The collider now belongs to `b` (or to no body): both bodies are rebuilt at their next pass.
void PhysicsWorld::MoveToBody(Collider& c, Rigidbody* b) {
  if (c.body_) {
    ClearCompound(*c.body_);
    std::erase(c.body_->attached_, &c);
  }
  c.body_ = b;
  ++partsSerial_;
  c.built_ = false;
  if (b) {
    b->attached_.push_back(&c);
    b->onlyFollowers_ = false;
  }
}

// Who belongs to which body, gravity and the colliders; the bodies come after.
void PhysicsWorld::SyncColliders() {
  if (topologyDirty_) {
    for (const Watched& w : colliders_) {
      Collider* c = w.c;
      if (Rigidbody* b = FindBody(*c); b != c->body_) MoveToBody(*c, b);
    }
    topologyDirty_ = false;
  }
  if (appliedGravity_ != settings_.gravity) {
    appliedGravity_ = settings_.gravity;
    for (Rigidbody* b : bodies_) b->appliedMass_ = -1.0f;  // re-apply per-body gravity
  }
  // While no object changed layer since the last pass, every built layer still stands.
  const bool layersKept = GameObject::layerChanges() == syncedLayerChanges_;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Watched& w = colliders_[i];
    Collider& c = *w.c;
    // Most colliders neither moved nor changed since the last step: a few compares and on.
    if ((c.followsBody_ || w.transform->version() == c.poseVersion_) && c.built_ &&
        (layersKept || w.object->layer() == c.builtLayer_) && c.ShapeAsBuilt())
      continue;
    SyncCollider(c);
  }
  syncedLayerChanges_ = GameObject::layerChanges();
}

void PhysicsWorld::SyncCollider(Collider& c) {
  Transform& t = c.transform();
  const bool moved = t.version() != c.poseVersion_;
  if (moved && c.built_) {
    // A re-parented collider may belong to another body now.
    if (Rigidbody* b = FindBody(c); b != c.body_) MoveToBody(c, b);
  }
  const Vec3 scale = moved || !c.built_ ? AbsScale(t) : c.builtScale_;
  c.poseVersion_ = t.version();
  if (!c.built_ || !c.ShapeAsBuilt() || scale != c.builtScale_) {
    BuildCollider(c, scale);
    return;
  }
  const int layer = c.layer();
  if (layer != c.builtLayer_) {
    c.builtLayer_ = layer;
    knownStale_ = true;
    if (c.object_) {
      dynamics_->removeCollisionObject(c.object_.get());
      AddOwnObject(c);
    } else if (c.body_) {
      c.body_->shapeDirty_ = true;
    }
  }
  if (!moved) return;
  if (c.object_) {
    PlaceOwnObject(c);
  } else if (c.body_ && &c.gameObject() != &c.body_->gameObject()) {
    c.body_->shapeDirty_ = true;  // its place in the body's shape may have changed
  }
}

void PhysicsWorld::BuildCollider(Collider& c, Vec3 scale) {
  if (c.object_) {
    dynamics_->removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  if (c.childIndex_ >= 0 && c.builtBody_ && c.builtBody_->physics_ == this)
    ClearCompound(*c.builtBody_);
  c.shape_ = c.CreateShape(scale);
  if (c.shape_) {
    c.shape_->setUserPointer(&c);
    c.shape_->setUserIndex(kColliderObject);
  }
  c.NoteShapeBuilt();
  knownStale_ = true;
  c.builtScale_ = scale;
  c.builtLayer_ = c.layer();
  c.builtBody_ = c.body_;
  c.childIndex_ = -1;
  c.built_ = true;
  c.followsBody_ = c.body_ && !c.isTrigger && &c.gameObject() == &c.body_->gameObject();
  if (c.body_) c.body_->shapeDirty_ = true;
  if (!c.shape_) return;
  if (c.isTrigger || !c.body_) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderObject);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    c.object_->setFriction(c.friction);
    c.object_->setWorldTransform(ShapePose(c, scale));
    AddOwnObject(c);
  }
}

void PhysicsWorld::AddOwnObject(Collider& c) {
  c.placed_ = false;
  const int layer = c.builtLayer_;
  dynamics_->addCollisionObject(c.object_.get(), FilterBits(1u << layer),
                                FilterBits(settings_.CollisionMask(layer)));
  c.object_->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::PlaceOwnObject(Collider& c) {
  c.object_->setWorldTransform(ShapePose(c, c.builtScale_));
  c.object_->setInterpolationWorldTransform(c.object_->getWorldTransform());
  dynamics_->updateSingleAabb(c.object_.get());
  c.placed_ = true;
}

void PhysicsWorld::KeepOwnObject(Collider& c) {
  btBroadphaseProxy* proxy = c.object_->getBroadphaseHandle();
  if (!c.placed_ || !proxy || c.transform().version() != c.poseVersion_) {
    PlaceOwnObject(c);
    c.poseVersion_ = c.transform().version();
    return;
  }
  // The same place gives the same box: Bullet's broadphase is handed it as a placement would,
  // so its own bookkeeping goes on as before, and queries have nothing new to hear.
  broadphase_->btDbvtBroadphase::setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax,
                                         dynamics_->getDispatcher());
}

std::uint32_t PhysicsWorld::BodyGroup(const Rigidbody& b) const {
  std::uint32_t group = 0;
  for (const Collider* c : b.solids_) group |= 1u << c->builtLayer_;
  if (group == 0) group = 1u << b.gameObject().layer();
  return group;
}

void PhysicsWorld::ClearCompound(Rigidbody& b) {
  if (b.inBullet_) NoteObject(*b.body_);  // its parts are about to go
  UseShape(b, b.compound_.get(), nullptr);  // a collider's own shape may be about to go
  b.sharedShape_.reset();
  while (b.compound_->getNumChildShapes() > 0)
    b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
  for (Collider* c : b.solids_) c->childIndex_ = -1;
  b.solids_.clear();
  b.shapeDirty_ = true;
}

void PhysicsWorld::UseShape(Rigidbody& b, btCollisionShape* shape, Collider* sole) {
  // A body of one collider leads to it without reaching the shape.
  knownStale_ = true;
  if (sole) {
    b.body_->setUserPointer(sole);
    b.body_->setUserIndex(kSoleColliderBody);
  } else {
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBodyObject);
  }
  if (b.body_->getCollisionShape() == shape) return;
  // Bullet keeps per-pair state made for the old shape: out and back in.
  const bool was = b.inBullet_;
  RemoveBodyFromBullet(b);
  b.body_->setCollisionShape(shape);
  if (was) AddBodyToBullet(b);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::SharedShape(const Collider& c) {
  const btCollisionShape* own = c.shape_.get();
  const int type = own ? own->getShapeType() : -1;
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
      type != CAPSULE_SHAPE_PROXYTYPE)
    return nullptr;
  const auto& convex = static_cast<const btConvexInternalShape&>(*own);
  SharedShapeKey key;
  key.type = type;
  key.layer = c.builtLayer_;
  const float words[7] = {convex.getImplicitShapeDimensions().x(),
                          convex.getImplicitShapeDimensions().y(),
                          convex.getImplicitShapeDimensions().z(),
                          convex.getMargin(),
                          convex.getLocalScaling().x(),
                          convex.getLocalScaling().y(),
                          convex.getLocalScaling().z()};
  std::memcpy(key.bits.data(), words, sizeof words);
  std::weak_ptr<btCollisionShape>& slot = sharedShapes_[key];
  if (std::shared_ptr<btCollisionShape> kept = slot.lock()) return kept;
  std::shared_ptr<btCollisionShape> made;
  switch (type) {
    case BOX_SHAPE_PROXYTYPE: made.reset(new btBoxShape(static_cast<const btBoxShape&>(*own))); break;
    case SPHERE_SHAPE_PROXYTYPE:
      made.reset(new btSphereShape(static_cast<const btSphereShape&>(*own)));
      break;
    default: made.reset(new btCapsuleShape(static_cast<const btCapsuleShape&>(*own))); break;
  }
  made->setUserPointer(nullptr);
  made->setUserIndex(kSharedShape);
  made->setUserIndex2(c.builtLayer_);
  slot = made;
  // Shapes nobody uses any more are forgotten now and then.
  if (sharedShapes_.size() >= 2 * sharedKept_) {
    std::erase_if(sharedShapes_, [](const auto& e) { return e.second.expired(); });
    sharedKept_ = std::max<size_t>(sharedShapes_.size(), 16);
  }
  return made;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  ClearCompound(b);
  const Transform& t = b.transform();
  const btTransform bodyPose = bt::Pose(t.position(), t.rotation());
  const btTransform toBody = bodyPose.inverse();

  std::vector<std::pair<Collider*, btTransform>> solids;
  Vec3 weighted(0.0f);
  float volume = 0.0f;
  float friction = 0.6f;
  bool anyFriction = false;
  for (Collider* c : b.attached_) {
    if (!c->built_ || !c->shape_ || c->builtTrigger_) continue;
    const btTransform rel = toBody * ShapePose(*c, c->builtScale_);
    solids.emplace_back(c, rel);
    const float v = std::max(c->Volume(c->builtScale_), 1e-9f);
    weighted += bt::ToVec(rel.getOrigin()) * v;
    volume += v;
    friction = anyFriction ? std::min(friction, c->friction) : c->friction;
    anyFriction = true;
  }
  const Vec3 com =
      b.customCenterOfMass_ ? b.centerOfMass_ : (volume > 0.0f ? weighted / volume : Vec3(0.0f));
  if (!b.customCenterOfMass_) b.centerOfMass_ = com;
  b.comOffset_ = com;
  b.offCentre_ = com != Vec3(0.0f);
  const btTransform fromCom = btTransform(btQuaternion::getIdentity(), bt::ToBt(-com));
  for (auto& [c, rel] : solids) {
    c->childIndex_ = b.compound_->getNumChildShapes();
    b.compound_->addChildShape(fromCom * rel, c->shape_.get());
    b.solids_.push_back(c);
  }
  b.compound_->recalculateLocalAabb();
  b.body_->setFriction(friction);
  b.body_->setRestitution(0.0f);

  // A body of one convex collider on its own object, at its centre of mass, uses that
  // collider's shape itself: Bullet skips the compound's extra layer on every pair.
  Collider* sole = nullptr;
  if (b.solids_.size() == 1 && b.solids_[0]->convex() &&
      &b.solids_[0]->gameObject() == &b.gameObject()) {
    const btTransform& child = b.compound_->getChildTransform(0);
    if (child.getOrigin().length2() < 1e-12f && child.getBasis() == btMatrix3x3::getIdentity())
      sole = b.solids_[0];
  }
  std::shared_ptr<btCollisionShape> shared = sole ? SharedShape(*sole) : nullptr;
  UseShape(b, shared ? shared.get() : sole ? sole->shape_.get() : b.compound_.get(), sole);
  b.sharedShape_ = std::move(shared);  // Bullet holds the new one now: the old may go

  const std::uint32_t group = BodyGroup(b);
  std::uint32_t mask = 0;
  for (int l = 0; l < 32; ++l)
    if (group & (1u << l)) mask |= settings_.CollisionMask(l);
  if (group != b.group_ || mask != b.mask_) {
    b.group_ = group;
    b.mask_ = mask;
    RemoveBodyFromBullet(b);
  }
  ApplyBodySettings(b, true);
  PlaceBodyFromTransform(b, true);
  AddBodyToBullet(b);
  b.shapeDirty_ = false;
  b.onlyFollowers_ = std::all_of(b.attached_.begin(), b.attached_.end(),
                                 [](const Collider* c) { return c->followsBody_; });
}

inline bool PhysicsWorld::SettingsAsApplied(const Rigidbody& b) {
  return b.isKinematic == b.appliedKinematic_ && b.mass == b.appliedMass_ &&
         b.useGravity == b.appliedGravity_ && b.constraints == b.appliedConstraints_ &&
         b.sleepThreshold == b.appliedSleep_;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b, bool force) {
  if (!force && SettingsAsApplied(b)) return;
  const bool changedKind = b.isKinematic != b.appliedKinematic_;
  btRigidBody& rb = *b.body_;
  if (changedKind) RemoveBodyFromBullet(b);  // pairs are filtered by kind
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  if (b.isKinematic) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    const float m = std::max(b.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (b.compound_->getNumChildShapes() > 0) b.compound_->calculateLocalInertia(m, inertia);
    if (!(inertia.x() > 0.0f && inertia.y() > 0.0f && inertia.z() > 0.0f))
      inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // no solid colliders: a small ball
    rb.setMassProps(m, inertia);
    if (!b.IsSleeping())
      rb.forceActivationState(b.sleepThreshold <= 0.0f ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Bullet's thresholds are speeds; ours is a mass-normalised energy, v^2 / 2.
    const float speed = std::sqrt(2.0f * std::max(b.sleepThreshold, 0.0f));
    rb.setSleepingThresholds(speed, speed);
  }
  rb.setGravity(b.useGravity && !b.isKinematic ? bt::ToBt(settings_.gravity) : btVector3(0, 0, 0));
  rb.setDamping(0.0f, 0.0f);
  const std::uint32_t k = b.constraints;
  rb.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                               k & kFreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                k & kFreezeRotationZ ? 0 : 1));
  rb.updateInertiaTensor();
  b.appliedKinematic_ = b.isKinematic;
  b.appliedMass_ = b.mass;
  b.appliedGravity_ = b.useGravity;
  b.appliedConstraints_ = b.constraints;
  b.appliedSleep_ = b.sleepThreshold;
  AddBodyToBullet(b);
}

void PhysicsWorld::PlaceBodyFromTransform(Rigidbody& b, bool keepMotion) {
  const Transform& t = b.transform();
  btTransform pose = bt::Pose(t.position(), t.rotation()) *
                     btTransform(btQuaternion::getIdentity(), bt::ToBt(b.comOffset_));
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  if (!keepMotion) b.body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.body_->updateInertiaTensor();
  if (b.inBullet_) dynamics_->updateSingleAabb(b.body_.get());
  b.writtenVersion_ = t.version();
  b.basisWritten_ = false;
}

inline void PhysicsWorld::SyncBody(Rigidbody& b) {
  if (!SettingsAsApplied(b)) ApplyBodySettings(b, false);
  if (const std::uint32_t version = b.own_->version(); version != b.writtenVersion_) {
    // Game code moved it: its own colliders may have been scaled with it.
    for (size_t i = 0; i < b.attached_.size(); ++i) {
      Collider& c = *b.attached_[i];
      if (c.followsBody_ && c.poseVersion_ != version) SyncCollider(c);
    }
  }
  if (b.shapeDirty_) RebuildBody(b);
  if (b.own_->version() != b.writtenVersion_) {
    // Game code moved the body: a teleport, velocities kept.
    PlaceBodyFromTransform(b, true);
    if (!b.isKinematic) b.Wake();
  }
}

// Inlined into the step's passes, as the velocity limits are: both run for every body, every
// step, where a call costs about as much as their usual work.
[[gnu::always_inline]] inline void PhysicsWorld::WriteBack(Rigidbody& b) {
  const btTransform& pose = b.bullet_->getWorldTransform();
  const btMatrix3x3& basis = pose.getBasis();
  Transform& t = *b.own_;
  // Where Bullet left it bit for bit where it was last written (a body at rest) and nobody
  // else wrote the transform, the transform already says so: nothing is written, and its
  // triggers stay where they were placed.
  const bool writtenStands = b.basisWritten_ && t.version() == b.writtenVersion_;
  if (writtenStands && SameBits3(&pose.getOrigin()[0], b.writtenOrigin_)) {
    if (SameBasis(basis, b.writtenBasis_)) {
      if (!b.onlyFollowers_)
        for (Collider* c : b.attached_)
          if (c->object_) KeepOwnObject(*c);
      return;
    }
  }
  const Vec3 position = !b.offCentre_ ? bt::ToVec(pose.getOrigin())
                            : bt::ToVec(pose(bt::ToBt(-b.comOffset_)));
  // Most bodies don't turn from step to step (upright walkers): while the basis stays bit
  // for bit what was last written, the rotation written then still stands.
  if (writtenStands && !t.parent() && SameBasis(basis, b.writtenBasis_)) {
    t.SetPosition(position);
  } else {
    // The transform normalises the rotation itself.
    t.SetPositionAndRotation(position, bt::ToQuat(pose.getRotation()));
    for (int r = 0; r < 3; ++r) std::memcpy(&b.writtenBasis_[3 * r], &basis[r][0], 3 * sizeof(float));
    b.basisWritten_ = true;
  }
  std::memcpy(b.writtenOrigin_, &pose.getOrigin()[0], sizeof b.writtenOrigin_);
  b.writtenVersion_ = t.version();
  // Its colliders moved with it: triggers follow, the shape's children are unchanged. Its own
  // solid colliders need no word: the body's pass looks at them when game code moves it.
  if (b.onlyFollowers_) return;
  for (Collider* c : b.attached_) {
    if (c->object_) PlaceOwnObject(*c);
    const Transform& ct = c->transform();
    c->poseVersion_ = &ct == &t ? b.writtenVersion_ : ct.version();
  }
}

// ---- the step ------------------------------------------------------------------------------


// Drag over dt (none after the step) and then the frozen axes and the spin cap, twice a step
// for every awake body, written back only when changed: most bodies have no drag and no
// frozen position axis, and one that doesn't spin has nothing to slow, freeze or cap.
[[gnu::always_inline]] inline void PhysicsWorld::LimitVelocities(Rigidbody& b, float dt) {
  btRigidBody& rb = *b.bullet_;
  const bool slows = dt > 0.0f && b.drag > 0.0f;
  if (slows || (b.constraints & kFreezePosition)) {
    const Vec3 v0 = bt::ToVec(rb.getLinearVelocity());
    Vec3 v = slows ? v0 / (1.0f + b.drag * dt) : v0;
    if (b.constraints & kFreezePosition) b.ApplyLinearConstraints(v);
    if (v.x != v0.x || v.y != v0.y || v.z != v0.z) rb.setLinearVelocity(bt::ToBt(v));
  }
  const Vec3 w0 = bt::ToVec(rb.getAngularVelocity());
  if (w0.x == 0.0f && w0.y == 0.0f && w0.z == 0.0f) return;
  Vec3 w = dt > 0.0f && b.angularDrag > 0.0f ? w0 / (1.0f + b.angularDrag * dt) : w0;
  b.ApplyAngularLimits(w);
  if (w.x != w0.x || w.y != w0.y || w.z != w0.z) rb.setAngularVelocity(bt::ToBt(w));
}

// MovePosition / MoveRotation: a kinematic body gets only the target, and Bullet derives the
// pushing velocity from the move; a dynamic one is put there.
void PhysicsWorld::PlaceMoveTarget(Rigidbody& b) {
  const Vec3 p = b.movePosition_ ? *b.movePosition_ : b.own_->position();
  const Quat q = b.moveRotation_ ? *b.moveRotation_ : b.own_->rotation();
  const btTransform pose =
      bt::Pose(p, q) * btTransform(btQuaternion::getIdentity(), bt::ToBt(b.comOffset_));
  b.bullet_->setWorldTransform(pose);
  if (!b.isKinematic) b.bullet_->setInterpolationWorldTransform(pose);
}

void PhysicsWorld::PhysicsStep(float dt) {
  // As Sync, with each body's settings and place pushed in the same pass that readies its
  // velocities.
  SyncColliders();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* b = bodies_[i];
    SyncBody(*b);
    btRigidBody& rb = *b->bullet_;
    if (b->moveQueued_) PlaceMoveTarget(*b);
    if (b->isKinematic) {
      startVelocities_[i] = Vec3(0.0f);
      continue;
    }
    if (!b->mayBeAsleep_ || rb.getActivationState() != ISLAND_SLEEPING) LimitVelocities(*b, dt);
    startVelocities_[i] = bt::ToVec(rb.getLinearVelocity());
  }
  dirty_ = false;

  touches_.clear();
  dynamics_->stepSimulation(dt, 0);  // ends in WriteBackBodies
  ++steps_;
  CollectContacts();
}

// Each body after Bullet's step, in the pass Bullet's own step ends with.
void PhysicsWorld::WriteBackBodies() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* b = bodies_[i];
    btRigidBody& rb = *b->bullet_;
    const bool moved = b->moveQueued_;
    // Bullet moved it without giving the broadphase its new box yet. The box it had was
    // noted when this step's update gave it to the broadphase.
    if (KeepingNotes() && b->inBullet_ && (rb.isActive() || moved)) {
      btVector3 lo, hi;
      rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
      const btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
      NoteChanged(lo, hi, proxy ? proxy->m_collisionFilterGroup : FilterBits(ALL_LAYERS));
    }
    if (b->isKinematic) {
      if (moved) WriteBack(*b);
      startVelocities_[i] = bt::ToVec(rb.getLinearVelocity());
    } else {
      b->mayBeAsleep_ = rb.getActivationState() == ISLAND_SLEEPING;
      if (rb.isActive() || moved) {
        LimitVelocities(*b, 0.0f);
        WriteBack(*b);
      }
    }
    if (moved) {
      b->movePosition_.reset();
      b->moveRotation_.reset();
      b->moveQueued_ = false;
    }
  }
}

Vec3 PhysicsWorld::BodyVelocityAtStart(const Collider& c) const {
  const Rigidbody* b = c.body_;
  return b && b->physics_ == this ? startVelocities_[b->bodySlot_] : Vec3(0.0f);
}

// ColliderOf for each side of each manifold, every step: an object of its own and a body of
// one collider lead to it straight away.
Collider* PhysicsWorld::PartOf(const btCollisionObject* o, int childIndex) const {
  const int kind = o->getUserIndex();
  if (kind == kColliderObject || kind == kSoleColliderBody)
    return static_cast<Collider*>(o->getUserPointer());
  return ColliderOf(o, childIndex);
}

// Whether two parts meet, and if they do, in key order.
PhysicsWorld::KnownPair PhysicsWorld::Meeting(Collider* c0, Collider* c1) const {
  KnownPair k;
  k.meets = c0 && c1 && c0 != c1 &&
            !settings_.GetIgnoreLayerCollision(c0->builtLayer_, c1->builtLayer_);
  if (!k.meets) return k;
  k.trigger = c0->builtTrigger_ || c1->builtTrigger_;
  k.swapped = c1->pairId_ < c0->pairId_;
  k.a = k.swapped ? c1 : c0;
  k.b = k.swapped ? c0 : c1;
  k.ida = k.a->pairId_;
  k.idb = k.b->pairId_;
  return k;
}

// The manifold's entry while it stands for its objects; a manifold not seen since the list
// began again is learnt now.
inline const PhysicsWorld::KnownPair* PhysicsWorld::KnownPairOf(btPersistentManifold& m) {
  const int id = m.m_companionIdA;
  if (id > 0 && static_cast<size_t>(id) <= knownPairs_.size()) {
    const KnownPair& k = knownPairs_[static_cast<size_t>(id - 1)];
    if (k.object0 == m.getBody0() && k.object1 == m.getBody1()) return &k;
  }
  return id < 0 ? nullptr : LearnPair(m);
}

const PhysicsWorld::KnownPair* PhysicsWorld::LearnPair(btPersistentManifold& m) {
  const btCollisionObject* o0 = m.getBody0();
  const btCollisionObject* o1 = m.getBody1();
  const auto whole = [](const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject || o->getUserIndex() == kSoleColliderBody;
  };
  if (!whole(o0) || !whole(o1)) {
    m.m_companionIdA = -1;
    return nullptr;
  }
  KnownPair& k = knownPairs_.emplace_back(Meeting(static_cast<Collider*>(o0->getUserPointer()),
                                                  static_cast<Collider*>(o1->getUserPointer())));
  k.object0 = o0;
  k.object1 = o1;
  m.m_companionIdA = static_cast<int>(knownPairs_.size());
  return &k;
}

// A new pair of the step being collected, its points to come at the end of the list.
inline PhysicsWorld::Pair& PhysicsWorld::PushPair(Collider* a, std::uint64_t ida, Collider* b,
                                                  std::uint64_t idb, bool trigger) {
  // Bullet lists the manifolds in the same order step after step: the k-th pair goes where
  // last step's sort put the k-th, mostly its place in key order already.
  const size_t k = next_.count++;
  const size_t slot = k < placeOf_.size() ? placeOf_[k] : k;
  if (slot >= next_.items.size()) next_.items.resize(slot + 1);
  Pair& p = next_.items[slot];
  last_ = &p;
  p.ida = ida;
  p.idb = idb;
  p.a = a;
  p.b = b;
  p.trigger = trigger;
  p.swapped = false;
  p.gathered = false;
  p.listen = 0;
  p.manifold = nullptr;
  p.pointMask = 0;
  p.pointCount = 0;
  p.impulseOnA = Vec3(0.0f);
  p.order = static_cast<int>(k);
  return p;
}

static_assert(MANIFOLD_CACHE_SIZE <= 8, "a pair marks its manifold's points in a byte");

void PhysicsWorld::GatherPoints(const Pair& p, std::vector<PointData>& to) {
  if (p.gathered) {
    const size_t at = to.size();
    to.resize(at + p.pointCount);  // `to` may be the list the points are in
    std::copy_n(next_.points.begin() + p.firstPoint, p.pointCount, to.begin() + at);
    return;
  }
  if (!p.manifold) return;
  for (int j = 0; j < p.manifold->getNumContacts(); ++j) {
    if (!(p.pointMask & (1u << j))) continue;
    const btManifoldPoint& pt = p.manifold->getContactPoint(j);
    // Bullet's normal points from body1 toward body0.
    const Vec3 normal = bt::ToVec(pt.m_normalWorldOnB);
    PointData& cp = to.emplace_back();
    cp.point = bt::ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    cp.normal = p.swapped ? -normal : normal;
    cp.separation = pt.getDistance();
  }
}

// A pair met in several manifolds (a body's parts): its points stay in the order met.
void PhysicsWorld::MergePair(Pair& into, const Pair& p) {
  if (!into.gathered && !p.gathered && (into.manifold == p.manifold || !p.manifold)) {
    // One manifold: the later points are marked after the earlier.
    into.pointMask |= p.pointMask;
  } else {
    std::vector<PointData>& points = next_.points;
    const size_t at = points.size();
    GatherPoints(into, points);
    GatherPoints(p, points);
    into.firstPoint = static_cast<std::uint32_t>(at);  // its manifold was read above
    into.gathered = true;
  }
  into.pointCount = static_cast<std::uint16_t>(into.pointCount + p.pointCount);
  into.impulseOnA += p.impulseOnA;
}

// The manifold's points from..to, all of one pair that meets: the ones that touch join the
// pair's entry for this step.
inline void PhysicsWorld::AddPoints(const btPersistentManifold& m, int from, int to,
                                    const KnownPair& sides) {
  const bool trigger = sides.trigger;
  Pair* p = nullptr;
  for (int j = from; j < to; ++j) {
    const btManifoldPoint& pt = m.getContactPoint(j);
    // A solid point the solver pushed on counts too, though Bullet caught it just apart.
    if (pt.getDistance() > (trigger ? TRIGGER_DISTANCE : CONTACT_DISTANCE) &&
        (trigger || !(pt.getAppliedImpulse() > 0.0f)))
      continue;
    if (!p) {
      // A manifold's points mostly belong to one pair: extend the last one.
      p = last_;
      if (!p || p->a != sides.a || p->b != sides.b || (!trigger && p->manifold != &m)) {
        p = &PushPair(sides.a, sides.ida, sides.b, sides.idb, trigger);
        if (!trigger) {
          p->manifold = &m;
          p->swapped = sides.swapped;
        }
      }
      if (trigger) return;  // a trigger pair needs one point that touches, and no more
    }
    // Bullet's normal points from body1 toward body0.
    const float impulse = pt.getAppliedImpulse();
    const Vec3 normal = bt::ToVec(pt.m_normalWorldOnB);
    p->pointMask = static_cast<std::uint8_t>(p->pointMask | (1u << j));
    ++p->pointCount;
    p->impulseOnA += (sides.swapped ? -normal : normal) * impulse;
  }
}

void PhysicsWorld::CollectContacts() {
  next_.Clear();
  last_ = nullptr;
  const int n = dispatcher_->getNumManifolds();
  // Entries of manifolds gone pile up: now and then they start again.
  if (knownStale_ || knownPairs_.size() > 2 * static_cast<size_t>(n) + 64) {
    for (int i = 0; i < n; ++i) dispatcher_->getManifoldByIndexInternal(i)->m_companionIdA = 0;
    knownPairs_.clear();
    knownStale_ = false;
  }
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    if (const KnownPair* known = KnownPairOf(*m)) {
      if (known->meets) AddPoints(*m, 0, count, *known);
      continue;
    }
    // A body of several parts names the part of each point; the points of one manifold
    // mostly share theirs: each run of points of one pair of parts looks the pair up once.
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < count;) {
      const btManifoldPoint& first = m->getContactPoint(j);
      const int index0 = first.m_index0, index1 = first.m_index1;
      int end = j + 1;
      while (end < count && m->getContactPoint(end).m_index0 == index0 &&
             m->getContactPoint(end).m_index1 == index1)
        ++end;
      const KnownPair part = Meeting(PartOf(o0, index0), PartOf(o1, index1));
      if (part.meets) AddPoints(*m, j, end, part);
      j = end;
    }
  }

  for (const Touch& t : touches_) {
    const bool swap = t.b->pairId_ < t.a->pairId_;
    Collider* a = swap ? t.b : t.a;
    Collider* b = swap ? t.a : t.b;
    PushPair(a, a->pairId_, b, b->pairId_, true);
  }
  touches_.clear();

  // Sorted by key, a pair met in several manifolds (a body's parts) merged into one.
  const auto before = [](const Pair& x, const Pair& y) {
    if (x.ida != y.ida) return x.ida < y.ida;
    return x.idb != y.idb ? x.idb < y.idb : x.order < y.order;
  };
  const size_t count = next_.count;
  // One walk says whether they stand in order and whether any pair was met twice.
  bool inOrder = count == placeOf_.size(), twice = false;
  for (size_t i = 1; inOrder && i < count; ++i) {
    const Pair& x = next_.items[i - 1];
    const Pair& y = next_.items[i];
    inOrder = before(x, y);
    twice = twice || x.SameKey(y);
  }
  if (!inOrder) {
    // Not where last step's order put them: the slots they took, sorted, then copied in
    // order and merged in one walk.
    order_.clear();
    for (size_t k = 0; k < count; ++k)
      order_.push_back(static_cast<std::uint32_t>(k < placeOf_.size() ? placeOf_[k] : k));
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) {
      return before(next_.items[x], next_.items[y]);
    });
    placeOf_.resize(count);
    sorted_.clear();
    for (size_t at = 0; at < count; ++at) {
      const Pair& p = next_.items[order_[at]];
      placeOf_[static_cast<size_t>(p.order)] = static_cast<std::uint32_t>(at);
      if (!sorted_.empty() && sorted_.back().SameKey(p))
        MergePair(sorted_.back(), p);
      else
        sorted_.push_back(p);
    }
    std::swap(next_.items, sorted_);
    next_.count = next_.items.size();
  } else if (twice) {
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      Pair& p = next_.items[i];
      if (kept > 0 && next_.items[kept - 1].SameKey(p)) {
        MergePair(next_.items[kept - 1], p);
        continue;
      }
      if (kept != i) next_.items[kept] = p;
      ++kept;
    }
    next_.count = kept;
  }

  // Both lists are sorted: one walk finds what began, went on and ended. Exits come after
  // the rest, in key order.
  const std::uint64_t epoch = world().liveEpoch();
  // Who takes each pair's stays holds while no component could have started to listen and
  // no collider changed body: last step's answers stand, without reaching either side.
  const bool answersStand = epoch == listenEpoch_ && partsSerial_ == listenParts_;
  listenEpoch_ = epoch;
  listenParts_ = partsSerial_;
  ended_.clear();
  Pair* old = pairs_.begin();
  for (Pair& p : next_) {
    while (old != pairs_.end() && old->KeyBefore(p))
      ended_.push_back(static_cast<std::uint32_t>(old++ - pairs_.begin()));
    if (old == pairs_.end() || !old->SameKey(p)) {
      QueueEvent(Phase::Enter, p);
      continue;
    }
    const Pair& was = *old++;
    if (answersStand && (was.listen & Pair::kListenKnown) && was.trigger == p.trigger) {
      p.listen = was.listen;
      if (!(p.listen & (Pair::kListenA | Pair::kListenB))) continue;  // most: nobody to tell
    }
    QueueEvent(Phase::Stay, p);
  }
  for (; old != pairs_.end(); ++old) ended_.push_back(static_cast<std::uint32_t>(old - pairs_.begin()));
  for (const std::uint32_t slot : ended_) QueueEvent(Phase::Exit, pairs_.items[slot]);
  std::swap(pairs_, next_);
}

bool PhysicsWorld::Listens(Collider& c, bool trigger) {
  const std::uint64_t epoch = world().liveEpoch();
  if (c.listenEpoch_ != epoch || c.listenBody_ != c.body_) {
    // The colliders' own object and its body's, active, with a component that takes it.
    std::uint8_t bits = 0;
    const auto gather = [&bits](const GameObject& go) {
      if (!go.activeInHierarchy()) return;
      for (const auto& comp : go.components()) {
        if (comp->UsesPhase(Component::kTriggerStay)) bits |= Component::kTriggerStay;
        if (comp->UsesPhase(Component::kCollisionStay)) bits |= Component::kCollisionStay;
      }
    };
    const GameObject& own = c.gameObject();
    gather(own);
    if (c.body_ && &c.body_->gameObject() != &own) gather(c.body_->gameObject());
    c.listenEpoch_ = epoch;
    c.listenBody_ = c.body_;
    c.listens_ = bits;
  }
  return (c.listens_ & (trigger ? Component::kTriggerStay : Component::kCollisionStay)) != 0;
}

void PhysicsWorld::QueueEvent(Phase phase, Pair& p) {
  if (phase == Phase::Stay && !(p.listen & Pair::kListenKnown)) {
    p.listen = static_cast<std::uint8_t>(Pair::kListenKnown |
                                         (Listens(*p.a, p.trigger) ? Pair::kListenA : 0) |
                                         (Listens(*p.b, p.trigger) ? Pair::kListenB : 0));
  }
  const bool listenA = phase != Phase::Stay || (p.listen & Pair::kListenA);
  const bool listenB = phase != Phase::Stay || (p.listen & Pair::kListenB);
  if (!listenA && !listenB) return;
  Event& e = events_.Push();
  e.phase = phase;
  e.listenA = listenA;
  e.listenB = listenB;
  e.epoch = world().liveEpoch();
  e.a = p.a;
  e.b = p.b;
  e.trigger = p.trigger;
  e.firstPoint = static_cast<std::uint32_t>(events_.points.size());
  e.pointCount = 0;
  if (phase != Phase::Exit) {
    // The pair's points are this step's: an exit's pair is last step's, and has none to give.
    GatherPoints(p, events_.points);
    e.pointCount = static_cast<std::uint32_t>(events_.points.size()) - e.firstPoint;
  }
  e.impulseOnA = p.impulseOnA;
}

// ---- messages ------------------------------------------------------------------------------

void PhysicsWorld::PhysicsEvents() {
  std::swap(events_, delivering_);
  events_.Clear();
  for (Event& e : delivering_) {
    // A pair ended by a collider switched off in an earlier handler got its exit already.
    bool live = true;
    if (e.phase != Phase::Exit) {
      const Collider* a = e.a.Get();
      const Collider* b = e.b.Get();
      live = a && b && a->physics_ == this && b->physics_ == this;
    }
    if (live) Deliver(e, delivering_.PointsOf(e));
    e.a.Reset();
    e.b.Reset();
  }
  delivering_.Clear();
}

void PhysicsWorld::Deliver(const Event& e, std::span<const PointData> points) {
  // Most stays have someone on one side only: the other is passed over here. Asked after
  // the first side's handlers, which may have added a listener.
  if (!NobodyTakes(e, true)) DeliverSide(e, points, true);
  if (!NobodyTakes(e, false)) DeliverSide(e, points, false);
}

// A stay nobody on this side took when it was queued, while no component could have started
// to listen since.
inline bool PhysicsWorld::NobodyTakes(const Event& e, bool sideA) {
  return e.phase == Phase::Stay && !(sideA ? e.listenA : e.listenB) &&
         world().liveEpoch() == e.epoch;
}

void PhysicsWorld::DeliverSide(const Event& e, std::span<const PointData> points, bool sideA) {
  const Ref<Collider>& selfRef = sideA ? e.a : e.b;
  const Ref<Collider>& otherRef = sideA ? e.b : e.a;
  Collider* self = selfRef.Get();
  Collider* other = otherRef.Get();
  if (!self || !other) return;

  // The collider's own object, then its body's when that is another object.
  GameObject* own = &self->gameObject();
  GameObject* bodyObject = nullptr;
  if (Rigidbody* body = self->body_; body && &body->gameObject() != own)
    bodyObject = &body->gameObject();
  // Stays come every step: most objects have nobody listening for them.
  if (e.phase == Phase::Stay && !Listens(*self, e.trigger)) return;
  const Component::Phase stayPhase = e.trigger ? Component::kTriggerStay : Component::kCollisionStay;

  const size_t depth = static_cast<size_t>(deliveryDepth_++);
  if (collisions_.size() <= depth) collisions_.emplace_back();
  Collision& collision = collisions_[depth];
  if (!e.trigger) {
    collision.collider = other;
    collision.rigidbody = other->body_;
    collision.relativeVelocity = BodyVelocityAtStart(*other) - BodyVelocityAtStart(*self);
    collision.impulse = sideA ? e.impulseOnA : -e.impulseOnA;
    collision.contacts.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const PointData& p = points[i];
      ContactPoint& cp = collision.contacts[i];
      cp.point = p.point;
      cp.normal = sideA ? p.normal : -p.normal;
      cp.separation = p.separation;
      cp.thisCollider = self;
      cp.otherCollider = other;
    }
  }

  // Plain pointers, asked whether they still live: what a handler destroys stays in memory
  // until the frame's sweep, which no delivery outlasts.
  GameObject* const objects[2] = {own, bodyObject};

  for (GameObject* go : objects) {
    if (!go || !go->IsAlive() || !go->activeInHierarchy()) continue;
    // Handlers may add or destroy components, and deliveries nest: the list is copied to
    // the end of one shared buffer and read by index. A component without a stay handler
    // would only mark itself as not listening: stays skip those.
    const size_t first = receivers_.size();
    for (const auto& c : go->components())
      if (e.phase != Phase::Stay || c->UsesPhase(stayPhase)) receivers_.push_back(c.get());
    const size_t last = receivers_.size();
    for (size_t i = first; i < last; ++i) {
      Component* c = receivers_[i];
      if (!c->IsAlive() || !c->awake() || !selfRef || !otherRef) continue;
      Collider& o = *otherRef.Get();
      switch (e.phase) {
        case Phase::Enter:
          if (e.trigger)
            world().Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(o); });
          else
            world().Guard(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
          break;
        case Phase::Stay:
          if (e.trigger)
            world().Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(o); });
          else
            world().Guard(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
          // It showed it has none: ask again next time.
          if (!c->UsesPhase(stayPhase))
            if (Collider* s = selfRef.Get()) {
              s->listenEpoch_ = 0;
              ++partsSerial_;
            }
          break;
        case Phase::Exit:
          if (e.trigger)
            world().Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(o); });
          else
            world().Guard(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
          break;
      }
    }
    receivers_.resize(first);
  }
  --deliveryDepth_;
}

// ---- debug view ----------------------------------------------------------------------------

PhysicsDebugView PhysicsWorld::DebugView() const {
  PhysicsDebugView v;
  v.steps = steps_;
  for (const Rigidbody* b : bodies_) {
    PhysicsDebugView::Body d;
    d.name = b->gameObject().Path();
    d.layer = b->gameObject().layer();
    d.kinematic = b->isKinematic;
    d.sleeping = b->IsSleeping();
    d.colliders = static_cast<int>(b->solids_.size());
    d.position = b->transform().position();
    d.velocity = b->velocity();
    v.bodies.push_back(std::move(d));
  }
  for (const Watched& w : colliders_) {
    const Collider* c = w.c;
    PhysicsDebugView::Collider d;
    d.name = c->gameObject().Path();
    d.type = std::string(c->TypeName());
    d.layer = c->layer();
    d.trigger = c->isTrigger;
    if (c->body_) d.body = c->body_->gameObject().Path();
    v.colliders.push_back(std::move(d));
  }
  for (const Pair& p : pairs_) {
    v.contacts.push_back({p.a->gameObject().Path(), p.b->gameObject().Path(), p.trigger,
                          static_cast<int>(p.pointCount)});
  }
  return v;
}

}  // namespace engine
