/*
 * Gives one Bullet body the interface of a component. Velocity lives in the Bullet body, while
 * pose is read from and written to the transform. Enabling hands the body to PhysicsWorld;
 * disabling and destruction take it out if physics_ is set. Queued moves and centre of mass
 * changes are only recorded here, while forces go to Bullet's accumulators or straight into
 * velocity.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Rigidbody)

Rigidbody::Rigidbody() {
  // The body keeps a raw pointer to this compound, so the compound must outlive it. Non-zero mass
  // makes Bullet treat the body as dynamic.
  compound_ = std::make_unique<btCompoundShape>(true);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound_.get(),
                                                btVector3(1.0f, 1.0f, 1.0f));
  body_ = std::make_unique<btRigidBody>(info);
  bullet_ = body_.get();
  body_->setUserPointer(this);
  body_->setUserIndex(PhysicsWorld::kBodyObject);
}

Rigidbody::~Rigidbody() {
  if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody::Read(Fields& f) {
  f.field("mass", mass)
      .field("drag", drag)
      .field("angularDrag", angularDrag)
      .field("useGravity", useGravity)
      .field("isKinematic", isKinematic)
      .field("constraints", constraints)
      .field("sleepThreshold", sleepThreshold)
      .field("maxAngularVelocity", maxAngularVelocity_);
  Vec3 com{0.0f};
  // Only a present field goes through the setter, which marks the centre as custom; reading a
  // default would override the computed one.
  if (f.has("centerOfMass")) {
    f.field("centerOfMass", com);
    SetCenterOfMass(com);
  }
  if (mass <= 0.0f) f.Error("mass", "must be above 0");
  if (maxAngularVelocity_ < 0.0f) maxAngularVelocity_ = 0.0f;
}

void Rigidbody::OnEnable() {
  world().System<PhysicsWorld>().AddBody(*this);
}
void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
  if (physics_) physics_->RemoveBody(*this);
}

// ---- velocities ----------------------------------------------------------------------------

void Rigidbody::Wake() {
  // The flag spares a read of the Bullet body. Whatever puts the body to sleep must set it, as
  // Sleep does, or this wakes nothing.
  if (mayBeAsleep_ && IsSleeping()) WakeUp();
}

Vec3 Rigidbody::velocity() const {
  return bt::ToVec(bullet_->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 v) {
  // Constraints come first, so a velocity they reduce to zero does not wake a sleeping body.
  ApplyLinearConstraints(v);
  if (v != Vec3(0.0f)) Wake();
  bullet_->setLinearVelocity(bt::ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  return bt::ToVec(bullet_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  ApplyAngularLimits(w);
  if (w != Vec3(0.0f)) Wake();
  bullet_->setAngularVelocity(bt::ToBt(w));
}

void Rigidbody::SetMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(0.0f, w);
  // Setting the current spin again puts it through the new limit at once.
  SetAngularVelocity(angularVelocity());
}

// ---- pose ----------------------------------------------------------------------------------

Vec3 Rigidbody::position() const {
  return movePosition_ ? *movePosition_ : transform().position();
}
Quat Rigidbody::rotation() const {
  return moveRotation_ ? *moveRotation_ : transform().rotation();
}

void Rigidbody::SetPosition(Vec3 p) {
  // Drops only the queued position. A queued rotation survives, and moveQueued_ stays true exactly
  // while either target is held.
  movePosition_.reset();
  moveQueued_ = moveRotation_.has_value();
  transform().SetPosition(p);
}

void Rigidbody::SetRotation(Quat q) {
  moveRotation_.reset();
  moveQueued_ = movePosition_.has_value();
  transform().SetRotation(q);
}

void Rigidbody::MovePosition(Vec3 p) {
  movePosition_ = p;
  moveQueued_ = true;
  Wake();
}

void Rigidbody::MoveRotation(Quat q) {
  moveRotation_ = Normalize(q);
  moveQueued_ = true;
  Wake();
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  centerOfMass_ = local;
  customCenterOfMass_ = true;
  shapeDirty_ = true;
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  shapeDirty_ = true;
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // The offset is rotated but not scaled, so it must already include the transform's scale.
  return transform().position() + Rotate(transform().rotation(), comOffset_);
}

// ---- forces --------------------------------------------------------------------------------

namespace {
float SafeMass(float m) {
  // Keeps the divisions by mass finite when mass is zero or negative.
  return std::max(m, 1e-6f);
}
}  // namespace

// Force and Acceleration accumulate until the step; Impulse and VelocityChange alter velocity at
// once. With mass 2, an impulse of 6 adds 3 to velocity, and an acceleration of 3 becomes a force
// of 6.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (isKinematic) return;
  Vec3 free = f;
  ApplyLinearConstraints(free);
  if (free == Vec3(0.0f)) return;
  Wake();
  switch (mode) {
    case ForceMode::Force:
      bullet_->applyCentralForce(bt::ToBt(free));
      break;
    case ForceMode::Acceleration:
      bullet_->applyCentralForce(bt::ToBt(free * SafeMass(mass)));
      break;
    case ForceMode::Impulse:
      SetVelocity(velocity() + free / SafeMass(mass));
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity() + free);
      break;
  }
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
  AddForce(transform().TransformDirection(f), mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (isKinematic || t == Vec3(0.0f)) return;
  Wake();
  switch (mode) {
    case ForceMode::Force:
      bullet_->applyTorque(bt::ToBt(t));
      break;
    case ForceMode::Acceleration:
      // Applied now as one fixed step's worth of spin, without inertia: 10 over a 0.02 step adds
      // 0.2.
      SetAngularVelocity(angularVelocity() + t * world().time().fixedDeltaTime());
      break;
    case ForceMode::Impulse: {
      Vec3 dw = bt::ToVec(bullet_->getInvInertiaTensorWorld() * bt::ToBt(t));
      SetAngularVelocity(angularVelocity() + dw);
      break;
    }
    case ForceMode::VelocityChange:
      SetAngularVelocity(angularVelocity() + t);
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 position, ForceMode mode) {
  if (isKinematic || f == Vec3(0.0f)) return;
  Wake();
  const Vec3 arm = position - worldCenterOfMass();
  const Vec3 torque = Cross(arm, f);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Scaling by mass turns the mass-free modes into Force or Impulse, so the torque still goes
      // through the inertia tensor, which AddTorque's own mass-free modes skip.
      const float k = mode == ForceMode::Acceleration ? SafeMass(mass) : 1.0f;
      AddForce(f * k, ForceMode::Force);
      AddTorque(torque * k, ForceMode::Force);
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      const float k = mode == ForceMode::VelocityChange ? SafeMass(mass) : 1.0f;
      AddForce(f * k, ForceMode::Impulse);
      AddTorque(torque * k, ForceMode::Impulse);
      break;
    }
  }
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  const Vec3 com = worldCenterOfMass();
  // Lowering the source tilts the push upwards, but falloff uses the true position. Force 100 with
  // radius 5 at distance 2 gives 60; a radius of zero or less means full force at any distance.
  const Vec3 from = position - vec3::up * upwardsModifier;
  const float distance = Distance(com, position);
  if (radius > 0.0f && distance > radius) return;
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  Vec3 dir = Normalize(com - from);
  if (dir == Vec3(0.0f)) dir = vec3::up;
  AddForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  return velocity() + Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// ---- sleep ---------------------------------------------------------------------------------

void Rigidbody::Sleep() {
  bullet_->setLinearVelocity(btVector3(0, 0, 0));
  bullet_->setAngularVelocity(btVector3(0, 0, 0));
  // Forced because Bullet's plain setter ignores the request while deactivation is disabled.
  bullet_->forceActivationState(ISLAND_SLEEPING);
  mayBeAsleep_ = true;
}

void Rigidbody::WakeUp() {
  bullet_->forceActivationState(sleepThreshold <= 0.0f || isKinematic ? DISABLE_DEACTIVATION
                                                                    : ACTIVE_TAG);
  // Without the reset, idle time already counted could send the body back to sleep early.
  bullet_->setDeactivationTime(0.0f);
  mayBeAsleep_ = false;
}

bool Rigidbody::IsSleeping() const {
  return bullet_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
