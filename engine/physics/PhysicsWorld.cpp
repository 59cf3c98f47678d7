#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/Paths.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_STARTUP_SYSTEM(PhysicsWorld)

namespace {

constexpr int kColliderObject = PhysicsWorld::kColliderObject;
constexpr int kBodyObject = PhysicsWorld::kBodyObject;
// Manifold points closer than this count as touching.
constexpr float CONTACT_DISTANCE = 0.01f;
constexpr float TRIGGER_DISTANCE = 0.0f;

Collider* OwnCollider(const btCollisionObject* o) {
  return o && o->getUserIndex() == kColliderObject ? static_cast<Collider*>(o->getUserPointer())
                                                   : nullptr;
}
Rigidbody* BodyOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(o->getUserPointer())
                                               : nullptr;
}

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
    struct Info {
      const Rigidbody* body = nullptr;
      bool trigger = false;
      bool dynamic = false;
    };
    auto describe = [](const btCollisionObject* o) {
      Info i;
      if (const Rigidbody* b = BodyOf(o)) {
        i.body = b;
        i.dynamic = !o->isStaticOrKinematicObject();
      } else if (const Collider* c = OwnCollider(o)) {
        i.body = c->attachedRigidbody();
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

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), config_.get());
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
  for (Collider* c : colliders_) {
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
  for (Collider* c : colliders_) c->builtLayer_ = -1;
  for (Rigidbody* b : bodies_) {
    b->group_ = 0;
    b->shapeDirty_ = true;
  }
  dirty_ = true;
}

bool PhysicsWorld::ChildPairMeets(const btCollisionShape* s0, const btCollisionShape* s1) {
  if (s0->getUserIndex() != kColliderObject || s1->getUserIndex() != kColliderObject) return true;
  const auto* a = static_cast<const Collider*>(s0->getUserPointer());
  const auto* b = static_cast<const Collider*>(s1->getUserPointer());
  const PhysicsWorld* w = a->physics_;
  if (!w || w != b->physics_) return true;
  return !w->settings_.GetIgnoreLayerCollision(a->builtLayer_, b->builtLayer_);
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
  c.built_ = false;
  c.childIndex_ = -1;
  c.poseVersion_ = 0xFFFFFFFFu;
  colliders_.push_back(&c);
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
  std::erase(colliders_, &c);
  c.physics_ = nullptr;
  c.body_ = nullptr;
  c.built_ = false;
  c.shape_.reset();
  if (body) RebuildBody(*body);
  dirty_ = true;

  // The pairs it was in end now, while it still lives.
  std::vector<Pair> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a.Get() == &c || it->second.b.Get() == &c) {
      ended.push_back(std::move(it->second));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  if (!sendExits) return;
  for (Pair& p : ended) {
    p.points.clear();
    Deliver(Event{Phase::Exit, std::move(p)});
  }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.physics_ == this) return;
  b.physics_ = this;
  b.shapeDirty_ = true;
  b.appliedMass_ = -1.0f;
  b.writtenVersion_ = 0xFFFFFFFFu;
  bodies_.push_back(&b);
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
  b.attached_.clear();
  std::erase(bodies_, &b);
  b.physics_ = nullptr;
  b.movePosition_.reset();
  b.moveRotation_.reset();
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
  if (topologyDirty_) {
    for (Collider* c : colliders_) {
      Rigidbody* b = FindBody(*c);
      if (b == c->body_) continue;
      if (c->body_) {
        ClearCompound(*c->body_);
        std::erase(c->body_->attached_, c);
      }
      c->body_ = b;
      c->built_ = false;
      if (b) b->attached_.push_back(c);
    }
    topologyDirty_ = false;
  }
  if (appliedGravity_ != settings_.gravity) {
    appliedGravity_ = settings_.gravity;
    for (Rigidbody* b : bodies_) b->appliedMass_ = -1.0f;  // re-apply per-body gravity
  }
  for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
  for (Rigidbody* b : bodies_) SyncBody(*b);
  dirty_ = false;
}

void PhysicsWorld::SyncCollider(Collider& c) {
  Transform& t = c.transform();
  const bool moved = t.version() != c.poseVersion_;
  if (moved && c.built_) {
    // A re-parented collider may belong to another body now.
    Rigidbody* b = FindBody(c);
    if (b != c.body_) {
      if (c.body_) {
        ClearCompound(*c.body_);
        std::erase(c.body_->attached_, &c);
      }
      c.body_ = b;
      c.built_ = false;
      if (b) b->attached_.push_back(&c);
    }
  }
  const Vec3 scale = moved || !c.built_ ? AbsScale(t) : c.builtScale_;
  c.poseVersion_ = t.version();
  if (!c.built_ || c.Key() != c.builtKey_ || scale != c.builtScale_ ||
      c.isTrigger != c.builtTrigger_) {
    BuildCollider(c, scale);
    return;
  }
  const int layer = c.layer();
  if (layer != c.builtLayer_) {
    c.builtLayer_ = layer;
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
  c.builtKey_ = c.Key();
  c.builtScale_ = scale;
  c.builtTrigger_ = c.isTrigger;
  c.builtLayer_ = c.layer();
  c.builtBody_ = c.body_;
  c.childIndex_ = -1;
  c.built_ = true;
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
  const int layer = c.builtLayer_;
  dynamics_->addCollisionObject(c.object_.get(), FilterBits(1u << layer),
                                FilterBits(settings_.CollisionMask(layer)));
  // Triggers stay awake so that sleeping bodies inside them keep counting; static solids sleep.
  c.object_->forceActivationState(c.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::PlaceOwnObject(Collider& c) {
  c.object_->setWorldTransform(ShapePose(c, c.builtScale_));
  c.object_->setInterpolationWorldTransform(c.object_->getWorldTransform());
  dynamics_->updateSingleAabb(c.object_.get());
}

std::uint32_t PhysicsWorld::BodyGroup(const Rigidbody& b) const {
  std::uint32_t group = 0;
  for (const Collider* c : b.solids_) group |= 1u << c->builtLayer_;
  if (group == 0) group = 1u << b.gameObject().layer();
  return group;
}

void PhysicsWorld::ClearCompound(Rigidbody& b) {
  while (b.compound_->getNumChildShapes() > 0)
    b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
  for (Collider* c : b.solids_) c->childIndex_ = -1;
  b.solids_.clear();
  b.shapeDirty_ = true;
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
  const btTransform fromCom = btTransform(btQuaternion::getIdentity(), bt::ToBt(-com));
  for (auto& [c, rel] : solids) {
    c->childIndex_ = b.compound_->getNumChildShapes();
    b.compound_->addChildShape(fromCom * rel, c->shape_.get());
    b.solids_.push_back(c);
  }
  b.compound_->recalculateLocalAabb();
  b.body_->setFriction(friction);
  b.body_->setRestitution(0.0f);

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
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b, bool force) {
  const bool changedKind = b.isKinematic != b.appliedKinematic_;
  if (!force && !changedKind && b.mass == b.appliedMass_ && b.useGravity == b.appliedGravity_ &&
      b.constraints == b.appliedConstraints_ && b.sleepThreshold == b.appliedSleep_)
    return;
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
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  ApplyBodySettings(b, false);
  if (b.shapeDirty_) RebuildBody(b);
  if (b.transform().version() != b.writtenVersion_) {
    // Game code moved the body: a teleport, velocities kept.
    PlaceBodyFromTransform(b, true);
    if (!b.isKinematic) b.Wake();
  }
}

void PhysicsWorld::WriteBack(Rigidbody& b) {
  const btTransform& pose = b.body_->getWorldTransform();
  const btTransform origin =
      pose * btTransform(btQuaternion::getIdentity(), bt::ToBt(-b.comOffset_));
  Transform& t = b.transform();
  t.SetPositionAndRotation(bt::ToVec(origin.getOrigin()),
                           Normalize(bt::ToQuat(origin.getRotation())));
  b.writtenVersion_ = t.version();
  // Its colliders moved with it: triggers follow, the shape's children are unchanged.
  for (Collider* c : b.attached_) {
    if (c->object_) PlaceOwnObject(*c);
    c->poseVersion_ = c->transform().version();
  }
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  Sync();
  for (Rigidbody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    if (b->isKinematic) {
      if (b->movePosition_ || b->moveRotation_) {
        const Vec3 p = b->movePosition_ ? *b->movePosition_ : b->transform().position();
        const Quat q = b->moveRotation_ ? *b->moveRotation_ : b->transform().rotation();
        // Only the target is set: Bullet derives the pushing velocity from the move.
        rb.setWorldTransform(bt::Pose(p, q) *
                             btTransform(btQuaternion::getIdentity(), bt::ToBt(b->comOffset_)));
      }
      b->stepStartVelocity_ = Vec3(0.0f);
      continue;
    }
    if (b->movePosition_ || b->moveRotation_) {
      const Vec3 p = b->movePosition_ ? *b->movePosition_ : b->transform().position();
      const Quat q = b->moveRotation_ ? *b->moveRotation_ : b->transform().rotation();
      const btTransform pose =
          bt::Pose(p, q) * btTransform(btQuaternion::getIdentity(), bt::ToBt(b->comOffset_));
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
    }
    if (!b->IsSleeping()) {
      Vec3 v = bt::ToVec(rb.getLinearVelocity()) / (1.0f + std::max(b->drag, 0.0f) * dt);
      Vec3 w = bt::ToVec(rb.getAngularVelocity()) / (1.0f + std::max(b->angularDrag, 0.0f) * dt);
      b->ApplyLinearConstraints(v);
      b->ApplyAngularLimits(w);
      rb.setLinearVelocity(bt::ToBt(v));
      rb.setAngularVelocity(bt::ToBt(w));
    }
    b->stepStartVelocity_ = bt::ToVec(rb.getLinearVelocity());
  }

  dynamics_->stepSimulation(dt, 0);
  ++steps_;

  for (Rigidbody* b : bodies_) {
    btRigidBody& rb = *b->body_;
    const bool moved = b->movePosition_ || b->moveRotation_;
    if (b->isKinematic) {
      if (moved) WriteBack(*b);
      b->stepStartVelocity_ = bt::ToVec(rb.getLinearVelocity());
    } else if (rb.isActive() || moved) {
      Vec3 v = bt::ToVec(rb.getLinearVelocity());
      Vec3 w = bt::ToVec(rb.getAngularVelocity());
      b->ApplyLinearConstraints(v);
      b->ApplyAngularLimits(w);
      rb.setLinearVelocity(bt::ToBt(v));
      rb.setAngularVelocity(bt::ToBt(w));
      WriteBack(*b);
    }
    b->movePosition_.reset();
    b->moveRotation_.reset();
  }
  CollectContacts();
}

Vec3 PhysicsWorld::BodyVelocityAtStart(const Collider& c) const {
  const Rigidbody* b = c.body_;
  return b ? b->stepStartVelocity_ : Vec3(0.0f);
}

void PhysicsWorld::CollectContacts() {
  std::map<PairKey, Pair> now;
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->builtTrigger_ || c1->builtTrigger_;
      if (pt.getDistance() > (trigger ? TRIGGER_DISTANCE : CONTACT_DISTANCE)) continue;
      // A body's shape takes all its colliders' layers; each pair still honours the matrix.
      if (settings_.GetIgnoreLayerCollision(c0->builtLayer_, c1->builtLayer_)) continue;
      const bool swap = c1->GetInstanceID() < c0->GetInstanceID();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      Pair& p = now[PairKey{a->GetInstanceID(), b->GetInstanceID()}];
      if (!p.a) {
        p.a = a;
        p.b = b;
        p.trigger = trigger;
      }
      if (trigger) continue;
      // Bullet's normal points from body1 toward body0.
      Vec3 normal = bt::ToVec(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      ContactPoint cp;
      cp.point = bt::ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = pt.getDistance();
      cp.thisCollider = a;
      cp.otherCollider = b;
      p.points.push_back(cp);
      p.impulseOnA += normal * pt.getAppliedImpulse();
    }
  }
  for (auto& [key, p] : now) {
    const bool was = pairs_.count(key) != 0;
    events_.push_back(Event{was ? Phase::Stay : Phase::Enter, p});
  }
  for (auto& [key, p] : pairs_) {
    if (now.count(key) == 0) {
      Pair ended = p;
      ended.points.clear();
      events_.push_back(Event{Phase::Exit, std::move(ended)});
    }
  }
  pairs_ = std::move(now);
}

// ---- messages ------------------------------------------------------------------------------

void PhysicsWorld::PhysicsEvents() {
  std::vector<Event> events = std::move(events_);
  events_.clear();
  for (const Event& e : events) {
    // A pair ended by a collider switched off in an earlier handler got its exit already.
    if (e.phase != Phase::Exit) {
      const Collider* a = e.pair.a.Get();
      const Collider* b = e.pair.b.Get();
      if (!a || !b || a->physics_ != this || b->physics_ != this) continue;
    }
    Deliver(e);
  }
}

void PhysicsWorld::Deliver(const Event& e) {
  DeliverSide(e.phase, e.pair, true);
  DeliverSide(e.phase, e.pair, false);
}

void PhysicsWorld::DeliverSide(Phase phase, const Pair& pair, bool sideA) {
  Collider* self = (sideA ? pair.a : pair.b).Get();
  Collider* other = (sideA ? pair.b : pair.a).Get();
  if (!self || !other) return;

  Collision collision;
  if (!pair.trigger) {
    collision.collider = other;
    collision.rigidbody = other->body_;
    collision.relativeVelocity = BodyVelocityAtStart(*other) - BodyVelocityAtStart(*self);
    collision.impulse = sideA ? pair.impulseOnA : -pair.impulseOnA;
    collision.contacts = pair.points;
    if (!sideA) {
      for (ContactPoint& cp : collision.contacts) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
    }
  }

  // The collider's own object, then its body's when that is another object.
  std::vector<Ref<GameObject>> receivers{Ref<GameObject>(&self->gameObject())};
  if (Rigidbody* body = self->body_; body && &body->gameObject() != &self->gameObject())
    receivers.emplace_back(&body->gameObject());

  const Ref<Collider> selfRef(self), otherRef(other);
  for (const Ref<GameObject>& r : receivers) {
    GameObject* go = r.Get();
    if (!go || !go->activeInHierarchy()) continue;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& t : targets) {
      Component* c = t.Get();
      if (!c || !c->awake() || !selfRef || !otherRef) continue;
      Collider& o = *otherRef.Get();
      switch (phase) {
        case Phase::Enter:
          if (pair.trigger)
            world().Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(o); });
          else
            world().Guard(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
          break;
        case Phase::Stay:
          if (pair.trigger)
            world().Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(o); });
          else
            world().Guard(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
          break;
        case Phase::Exit:
          if (pair.trigger)
            world().Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(o); });
          else
            world().Guard(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
          break;
      }
    }
  }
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
  for (const Collider* c : colliders_) {
    PhysicsDebugView::Collider d;
    d.name = c->gameObject().Path();
    d.type = std::string(c->TypeName());
    d.layer = c->layer();
    d.trigger = c->isTrigger;
    if (c->body_) d.body = c->body_->gameObject().Path();
    v.colliders.push_back(std::move(d));
  }
  for (const auto& [key, p] : pairs_) {
    const Collider* a = p.a.Get();
    const Collider* b = p.b.Get();
    if (!a || !b) continue;
    v.contacts.push_back({a->gameObject().Path(), b->gameObject().Path(), p.trigger,
                          static_cast<int>(p.points.size())});
  }
  return v;
}

}  // namespace engine
