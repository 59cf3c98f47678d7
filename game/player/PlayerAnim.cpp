/*
 * Drives an animator from measured movement and from gun events. FixedUpdate turns the body's
 * displacement into velocity and speed, Update uses the speed and the feet's state to run the
 * timed idle, and OnAnimatorIK twists the lower body and applies the head and hand targets. Start
 * has to run first, since it finds the animator and the id component and hashes the state names
 * that Update compares.
 */
#include "game/player/PlayerAnim.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/player/PlayerHashIDs.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerAnim)

namespace {

constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};
// The feet turn at most this fast while standing (degrees per second), and follow the body
// only once it has turned this far.
constexpr float FEET_TURN_RATE = 520.0f;
constexpr float FEET_FOLLOW_ANGLE = 85.0f;
// Share of the remaining angle closed per second: a pass of 0.02 s closes 0.2 of it.
constexpr float LOWER_BODY_LERP_RATE = 10.0f;

// Heading around the vertical axis in degrees, counted from +z toward +x: (0,0,1) gives 0 and
// (1,0,0) gives 90.
float Horizontal(engine::Vec3 d) {
  return std::atan2(d.x, d.z) * engine::mathf::RAD_2_DEG;
}

}  // namespace

void PlayerAnim::Read(engine::Fields& f) {
  f.field("randomIdleTime", randomIdleTime)
      .ref("rigidBody", rigidBody)
      .ref("upperBodyBone", upperBodyBone)
      .ref("rootBone", rootBone)
      .ref("forwardTarget", forwardTarget)
      .field("reloadLayer", reloadLayer)
      .field("shootLayer", shootLayer)
      .ref("lHandTarget", lHandTarget)
      .ref("rHandTarget", rHandTarget)
      .field("activateIK", activateIK);
}

void PlayerAnim::Start() {
  animator_ = GetComponent<engine::Animator>();
  hash_ = GetComponent<PlayerHashIDs>();
  pistolReload_ = engine::Animator::StringToHash("Reloading.PistolReload");
  rifleReload_ = engine::Animator::StringToHash("Reloading.RifleReload");
  pistolShoot_ = engine::Animator::StringToHash("Shooting.PistolShoot");
  rifleShoot_ = engine::Animator::StringToHash("Shooting.RifleShoot");
  baseIdleState_ = engine::Animator::StringToHash("Base.Idle");
  if (animator_) {
    // Layers the animator lacks are passed over, so figures with fewer layers can use this
    // component. Layer 5, the default shootLayer, starts at 0 and shows once UpdatAimAmount raises
    // it.
    for (int layer : {1, 2, 3, 4, 6, 7})
      if (layer < animator_->layerCount()) animator_->SetLayerWeight(layer, 1.0f);
    if (5 < animator_->layerCount()) animator_->SetLayerWeight(5, 0.0f);
  }
  const engine::Transform& t = rigidBody ? rigidBody->transform() : transform();
  // Without this, the first physics step would measure the distance from the world origin as
  // speed.
  lastPosition = t.position();
  lowerBodyForward = lowerBodyForwardTarget = transform().forward();
  LookAhead();
}

void PlayerAnim::SetBool(int id, bool v) {
  if (animator_) animator_->SetBool(id, v);
}

void PlayerAnim::SetFloat(int id, float v) {
  if (animator_) animator_->SetFloat(id, v);
}

void PlayerAnim::FixedUpdate() {
  const engine::Time& time = world().time();
  // Guards the division below. lastPosition is left alone, so movement made meanwhile counts in
  // the next measured step.
  if (time.timeScale() == 0.0f || time.deltaTime() <= 0.0f) return;
  const engine::Transform& body = rigidBody ? rigidBody->transform() : transform();
  const engine::Vec3 pos = body.position();
  velocity = (pos - lastPosition) / time.deltaTime();
  localVelocity = body.InverseTransformDirection(velocity);
  // Rising or falling is not counted as speed; velocity itself keeps its vertical part.
  localVelocity.y = 0.0f;
  speed = engine::Magnitude(localVelocity);
  if (hash_) {
    SetFloat(hash_->SpeedXId, localVelocity.x);
    // The animator's SpeedY is the forward speed, local z, not the vertical one.
    SetFloat(hash_->SpeedYId, localVelocity.z);
  }
  lastPosition = pos;
}

void PlayerAnim::Update() {
  const engine::Time& time = world().time();
  if (time.timeScale() == 0.0f || !animator_ || !hash_) return;
  engine::Log& log = world().log();
  const auto in = [&](int layer, int a, int b) {
    if (layer >= animator_->layerCount()) return false;
    const int h = animator_->GetCurrentAnimatorStateInfo(layer).fullPathHash;
    return h == a || h == b;
  };
  // The flag is a request to enter the state. Once the layer is there it is cleared, so it is not
  // still set when the clip ends.
  if (in(reloadLayer, pistolReload_, rifleReload_)) {
    log.Info("$N Set reload back to False! ");
    SetBool(hash_->ReloadingId, false);
  }
  if (in(shootLayer, pistolShoot_, rifleShoot_)) {
    log.Info("$N Set shooting back to False! ");
    SetBool(hash_->ShootingId, false);
  }
  baseIdle = animator_->GetCurrentAnimatorStateInfo(0).fullPathHash == baseIdleState_;
  const bool timedIdle = animator_->GetBool(hash_->TimedIdleId);
  const float now = time.time();
  // Movement ends a timed idle at once. Standing still starts one when idleTimer has passed; as
  // that begins at 0, the first idle can come straight away.
  if (speed > 0.0f) {
    if (timedIdle) StopIdle();
  } else if (now >= idleTimer) {
    if (timedIdle) {
      if (LowerBodyTurning()) StopIdle();
    } else {
      StartIdle();
    }
  }
  // Feet that are still turning keep pushing idleTimer forward, so the wait counts from the end of
  // the turn.
  if (baseIdle && LowerBodyTurning()) StopIdle();
}

void PlayerAnim::StartIdle() {
  idling_ = true;
  // A zero vector means no look-at, so the head is left to the idle clip.
  headTarget = engine::Vec3(0.0f);
  if (hash_) SetBool(hash_->TimedIdleId, true);
}

void PlayerAnim::StopIdle() {
  idling_ = false;
  // With randomIdleTime 10, an idle stopped at 30 s can start again from 40 s.
  idleTimer = world().time().time() + randomIdleTime;
  LookAhead();
  if (hash_) SetBool(hash_->TimedIdleId, false);
}

void PlayerAnim::OnAnimatorIK(int /*layer*/) {
  if (!animator_) return;
  const float dt = world().time().deltaTime();
  const engine::Vec3 forward = transform().forward();
  // In the base idle the feet stay planted while the body turns above them. At 80 degrees apart
  // nothing happens; at 90 the target becomes the body's forward, and the feet swing after it by
  // up to 10.4 degrees in a pass of 0.02 s.
  if (baseIdle) {
    lowerBodyForward = engine::RotateTowards(lowerBodyForward, lowerBodyForwardTarget,
                                             FEET_TURN_RATE * engine::mathf::DEG_2_RAD * dt, 0.0f);
    lowerBodyDeltaAngle = engine::mathf::DeltaAngle(Horizontal(forward), Horizontal(lowerBodyForward));
    if (std::abs(lowerBodyDeltaAngle) > FEET_FOLLOW_ANGLE) lowerBodyForwardTarget = forward;
  } else {
    const engine::Vec3 turned = transform().rotation() * localVelocity;
    const float delta = engine::mathf::DeltaAngle(Horizontal(turned), Horizontal(velocity));
    lowerBodyDeltaAngle = engine::mathf::LerpAngle(lowerBodyDeltaAngle, delta,
                                                   dt * LOWER_BODY_LERP_RATE);
    // Kept current while moving, so that on the return to the base idle the feet turn from where
    // the walk left them to the last forward.
    lowerBodyForwardTarget = forward;
    lowerBodyForward = engine::AngleAxis(lowerBodyDeltaAngle, UP) * forward;
  }
  const engine::Quat twist = engine::AngleAxis(lowerBodyDeltaAngle, UP);
  if (rootBone) rootBone->SetRotation(twist * rootBone->rotation());
  // The opposite twist cancels what an upper body below rootBone has just inherited, so the chest
  // keeps its facing while the legs turn. It has to follow the root's rotation.
  if (upperBodyBone) upperBodyBone->SetRotation(engine::Inverse(twist) * upperBodyBone->rotation());

  if (headTarget != engine::Vec3(0.0f)) {
    animator_->SetLookAtPosition(headTarget);
    animator_->SetLookAtWeight(1.0f);
  } else {
    animator_->SetLookAtWeight(0.0f);
  }

  using engine::AvatarIKGoal;
  const float w = activateIK ? 1.0f : 0.0f;
  if (activateIK) {
    if (const engine::Transform* l = lHandTarget.Get()) {
      animator_->SetIKPosition(AvatarIKGoal::LeftHand, l->position());
      animator_->SetIKRotation(AvatarIKGoal::LeftHand, l->rotation());
    }
    if (const engine::Transform* r = rHandTarget.Get()) {
      animator_->SetIKPosition(AvatarIKGoal::RightHand, r->position());
      animator_->SetIKRotation(AvatarIKGoal::RightHand, r->rotation());
    }
  }
  // Weights are written even when IK is off; otherwise the hands would stay pulled to the last
  // targets.
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    animator_->SetIKPositionWeight(g, w);
    animator_->SetIKRotationWeight(g, w);
  }
}

// Hand IK follows the aim: an amount of 0 releases the hands, and anything above it holds them to
// their targets.
void PlayerAnim::UpdatAimAmount(float amount) {
  if (animator_ && shootLayer < animator_->layerCount()) animator_->SetLayerWeight(shootLayer, amount);
  activateIK = amount > 0.0f;
}

void PlayerAnim::SetIKTargets(engine::Transform* lHand, engine::Transform* rHand) {
  lHandTarget = lHand;
  rHandTarget = rHand;
}

void PlayerAnim::LookAhead() {
  // With no forwardTarget the old headTarget stays, so after a timed idle the look-at remains off.
  if (forwardTarget) headTarget = forwardTarget->position();
}

void PlayerAnim::OnImpact(engine::Vec3 force) {
  if (!hash_) return;
  SetFloat(hash_->ImpactXId, force.x);
  SetFloat(hash_->ImpactYId, force.z);
  // Impact acts as a switch stored as a float; a zero force clears it along with both directions.
  SetFloat(hash_->ImpactId, engine::SqrMagnitude(force) > 0.0f ? 1.0f : 0.0f);
}

void PlayerAnim::OnStartFire() {
  if (world().time().timeScale() == 0.0f) return;
  StopIdle();
}

void PlayerAnim::OnStopFire() {
  if (hash_) SetBool(hash_->ShootingId, false);
}

void PlayerAnim::OnFire(engine::Vec3 /*force*/, float rof, float /*kickModifier*/) {
  if (world().time().timeScale() == 0.0f || !hash_) return;
  // Stays set until Update sees the shooting state or OnStopFire clears it.
  SetBool(hash_->ShootingId, true);
  SetFloat(hash_->FireRateId, rof);
}

void PlayerAnim::OnReload(float rTime) {
  // Also restarts the idle countdown, so a timed idle does not cut in right after the reload is
  // asked for.
  StopIdle();
  if (!hash_) return;
  SetBool(hash_->ReloadingId, true);
  SetFloat(hash_->ReloadRateId, rTime);
}

void PlayerAnim::SetGunType(GunType type) {
  if (!hash_) return;
  switch (type) {
    case GunType::Shotgun:
    case GunType::Sniper:
    case GunType::AutoRifle:
    case GunType::LMG:
      SetBool(hash_->UnarmedId, false);
      SetBool(hash_->UseRifleId, true);
      SetBool(hash_->SniperRechamberId, type == GunType::Sniper);
      break;
    case GunType::None:
    case GunType::Pistol:
    case GunType::SMG:
      // None and Pistol both turn the rifle pose off; Unarmed is what tells them apart.
      SetBool(hash_->UnarmedId, type == GunType::None);
      SetBool(hash_->UseRifleId, false);
      break;
  }
}

}  // namespace vorlane
