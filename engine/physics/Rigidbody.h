#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/base/Vector.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

// A simulated body. Its colliders are the solid colliders on its object and on children
// that have no body of their own. After each step a moving body writes its pose to its
// transform; game code writing the transform teleports the body. Velocities live in Bullet
// and can be read and set at any time.
class Rigidbody : public Component {
  VORLANE_COMPONENT(Rigidbody)

 public:
  Rigidbody();
  ~Rigidbody() override;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Editor values; changes take effect at the next step. They open the line the step reads
  // of every body, beside what was applied of them (see the private part).
  alignas(64) float mass = 1.0f;
  float drag = 0.0f;          // v *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // the same law for the angular velocity
  std::uint32_t constraints = kConstraintsNone;  // RigidbodyConstraints flags
  // Below this mass-normalised kinetic energy the body may fall asleep; 0 never sleeps.
  float sleepThreshold = 0.005f;
  bool useGravity = true;
  bool isKinematic = false;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);

  // The body's pose (the transform's, or the target of a MovePosition this step).
  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  // Moves a kinematic body during the next step, pushing what it meets; a dynamic body is
  // placed there.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);

  // Local to the transform; automatic (the colliders' volume-weighted centre) until set.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  // A push away from `position` that falls off linearly to nothing at `radius` (0: no
  // fall-off), applied at the centre of mass; upwardsModifier lowers the apparent centre.
  void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  bool inWorld() const { return physics_ != nullptr; }

 private:
  friend class PhysicsWorld;
  void ApplyLinearConstraints(Vec3& v) const;
  void ApplyAngularLimits(Vec3& w) const;
  void Wake();

  // The step walks every body twice a step: what the first walk needs lies in the editor
  // values' line, and the write-back needs only the next one besides.
  bool appliedKinematic_ = false;
  bool appliedGravity_ = true;
  float appliedMass_ = -1.0f;
  std::uint32_t appliedConstraints_ = 0xFFFFFFFFu;
  float appliedSleep_ = -1.0f;
  bool shapeDirty_ = true;
  bool onlyFollowers_ = false;  // every attached collider follows the body (as of its build)
  bool inBullet_ = false;
  bool basisWritten_ = false;
  btRigidBody* bullet_ = nullptr;  // body_, at hand
  Transform* own_ = nullptr;       // its object's transform, at hand
  std::uint32_t writtenVersion_ = 0xFFFFFFFFu;
  bool moveQueued_ = false;  // a MovePosition or MoveRotation waits for the step
  bool offCentre_ = false;   // comOffset_ is not zero
  // False only while it is known awake: seen awake after the last step and not put to
  // sleep since, so waking it and the step's velocity pass need not read Bullet's state.
  bool mayBeAsleep_ = true;
  // Second line: the pose last written.
  float writtenOrigin_[3] = {};
  float writtenBasis_[9] = {};
  float maxAngularVelocity_ = 7.0f;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  Vec3 centerOfMass_{0.0f};
  bool customCenterOfMass_ = false;
  Vec3 comOffset_{0.0f};  // centre of mass in the transform's frame, as built
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
  std::shared_ptr<btCollisionShape> sharedShape_;  // its shape, when one shared with others
  std::vector<Collider*> attached_;  // every registered collider that belongs to this body
  std::vector<Collider*> solids_;    // compound children, by child index
  std::uint32_t group_ = 0;
  std::uint32_t mask_ = 0;
  std::uint32_t bodySlot_ = 0;  // its place in the physics world's body list
};

// Inline: the step asks them of every awake body twice a step.
inline void Rigidbody::ApplyLinearConstraints(Vec3& v) const {
  if (constraints & kFreezePositionX) v.x = 0.0f;
  if (constraints & kFreezePositionY) v.y = 0.0f;
  if (constraints & kFreezePositionZ) v.z = 0.0f;
}

inline void Rigidbody::ApplyAngularLimits(Vec3& w) const {
  if (constraints & kFreezeRotationX) w.x = 0.0f;
  if (constraints & kFreezeRotationY) w.y = 0.0f;
  if (constraints & kFreezeRotationZ) w.z = 0.0f;
  // Below the cap's square, the length is below the cap.
  if (!(SqrMagnitude(w) > maxAngularVelocity_ * maxAngularVelocity_)) return;
  const float len = Magnitude(w);
  if (len > maxAngularVelocity_) w = len > 0.0f ? w * (maxAngularVelocity_ / len) : Vec3(0.0f);
}

}  // namespace engine
