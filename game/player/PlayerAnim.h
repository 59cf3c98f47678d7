#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GunType.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
}  // namespace engine

namespace vorlane {

class PlayerHashIDs;

// An older, simpler driver of the player's animator, kept for figures like the title's
// mannequin: measured speeds, the timed idle, the lower-body turn toward the walk, the head's
// look-at and the hands' targets, and the gun and fire flags when something calls for them.
class PlayerAnim : public engine::Component {
  VORLANE_COMPONENT(PlayerAnim)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnAnimatorIK(int layer) override;

  void UpdatAimAmount(float amount);
  void SetIKTargets(engine::Transform* lHand, engine::Transform* rHand);
  void LookAt(engine::Vec3 target) { headTarget = target; }
  void DisableLookAt() { headTarget = engine::Vec3(0.0f); }
  void LookAhead();
  void OnImpact(engine::Vec3 force);
  void OnStartFire();
  void OnStopFire();
  void OnFire(engine::Vec3 force, float rof, float kickModifier);
  void OnReload(float rTime);
  void SetGunType(GunType type);
  void AimGun() {}
  void SetMovementSpeeds(const float* /*speeds*/, int /*count*/) {}

  bool idling() const { return idling_; }

  float randomIdleTime = 10.0f;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Ref<engine::Transform> upperBodyBone;
  engine::Ref<engine::Transform> rootBone;
  engine::Ref<engine::Transform> forwardTarget;
  int reloadLayer = 6;
  int shootLayer = 5;
  engine::Ref<engine::Transform> lHandTarget;
  engine::Ref<engine::Transform> rHandTarget;
  bool activateIK = false;
  float speed = 0.0f;
  bool baseIdle = false;
  float idleTimer = 0.0f;
  engine::Vec3 lowerBodyForwardTarget{0.0f, 0.0f, 1.0f};
  engine::Vec3 lowerBodyForward{0.0f, 0.0f, 1.0f};
  float lowerBodyDeltaAngle = 0.0f;
  engine::Vec3 velocity{0.0f};
  engine::Vec3 localVelocity{0.0f};
  engine::Vec3 lastPosition{0.0f};
  engine::Vec3 headTarget{0.0f};

 private:
  void StartIdle();
  void StopIdle();
  bool LowerBodyTurning() const { return lowerBodyForward != lowerBodyForwardTarget; }
  void SetBool(int id, bool v);
  void SetFloat(int id, float v);

  engine::Animator* animator_ = nullptr;
  PlayerHashIDs* hash_ = nullptr;
  bool idling_ = false;
  int pistolReload_ = 0, rifleReload_ = 0, pistolShoot_ = 0, rifleShoot_ = 0, baseIdleState_ = 0;
};

}  // namespace vorlane
