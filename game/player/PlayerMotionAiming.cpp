// The player controller's aiming side: the aim state's arms and fire input, the shots handed
// to the gun manager, the target search over the targeting sphere, the head-shot lock, the
// recoil of the gun model and the rechambering of slow guns.
#include <algorithm>
#include <cmath>

#include "engine/addons/CameraShake.h"
#include "engine/addons/DeviceServices.h"
#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/input/Input.h"
#include "engine/input/TouchStick.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/GunManager.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerHashIDs.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

// Handles the player's aiming, from raised arms to recoil. ArmsAndFire moves the arms through the
// gun manager, refreshes the aim point, reads the fire input and pulls the trigger; a shot then
// starts the recoil and uses up or cancels the head-shot lock. Alongside it, the CheckTargets
// routine looks for a target at intervals and starts or drops that lock. The two meet in shared
// state: target_, facingDir_, iKWeight, firing and the lock flags, with lockProgress_ sliding the
// aim point from the target's body to its head.
constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};
// After a head shot the laser shows it this long before falling back.
constexpr float HEAD_SHOT_SHOW_SECONDS = 0.1f;
// The laser falls back from a lock this fast (per second).
constexpr float LOCK_FALL_RATE = 5.0f;
// The arm rig is placed for a gun this long after its set-up (game clock).
constexpr float IK_PLACEMENT_DELAY = 0.1f;
// Without an arm pivot the aim starts at about chest height.
constexpr float DEFAULT_PIVOT_HEIGHT = 1.35f;

}  // namespace

// Looked up afresh on each call and may be null, so callers in this code test the result before
// using it.
GunManager* PlayerMotion::gun() const {
  return PlayerManager::gunManager();
}

// ---------------------------------------------------------------------------------------------
// Read-outs

void PlayerMotion::SetAimAmount(float amount) {
  // With input off or an enemy holding the player, the weight stays as it is.
  if (allowInput && !grabbed_) iKWeight = amount;
}

engine::Vec3 PlayerMotion::projectileDirection() const {
  return engine::Normalize(targetDirection_);
}

bool PlayerMotion::canFire() const {
  // The angle counts on both sides: with the default 8.5, a body 8 degrees off may fire and one 9
  // degrees off may not. The wider 30 degrees in canIKAim lets the arms aim before the body has
  // turned far enough to shoot.
  return !ikDeactivate && std::abs(rotationAngle_) < facingShootThreshold;
}

bool PlayerMotion::canIKAim() const {
  return std::abs(rotationAngle_) < facingIKThreshold;
}

bool PlayerMotion::IsFacingDirection(float threshold) const {
  return std::abs(rotationAngle_) < threshold;
}

ITargetable* PlayerMotion::target() const {
  return target_.Get();
}

// ---------------------------------------------------------------------------------------------
// Arms and fire (the movement decision's sixth step)

bool PlayerMotion::FireInput(float aimMagnitude) const {
  if (Manager::GamepadConnected()) return world().input().GetButtonDown("Fire");
  const UIManager* ui = Manager::ui();
  // Without a UI the touch type falls back to Basic, where pushing the stick far enough fires.
  // With the default threshold of 0.95, a stick at 0.9 aims without shooting.
  switch (ui ? ui->touchType : TouchType::Basic) {
    case TouchType::Basic:
      return aimMagnitude >= shootThreshold;
    case TouchType::Force:
      return fireStick_ && fireStick_->pressure() >= Settings::forceTouchSensitivity();
    case TouchType::Radius:
      break;
  }
  return false;
}

// Order matters here: facingDir_ is settled first because UpdateAimPoint reads it, and the aim
// point comes before the trigger because projectileDirection is built from it.
void PlayerMotion::ArmsAndFire(float aimMagnitude) {
  GunManager* gm = gun();
  // The debug switch holds the aim state and the full arm weight, and returns before any fire
  // input is read.
  if (debugActivateAim) {
    iKWeight = 1.0f;
    if (!aiming_) SetAimState(true);
    return;
  }
  if (!aiming_) {
    facingDir_ = false;
    // While ikDeactivate is set, as during a rechamber, the arm weight is left alone rather than
    // lowered.
    if (!ikDeactivate && gm) iKWeight = gm->UpdateArms(0.0f, true);
    firing = false;
    return;
  }
  if (ikDeactivate) {
    facingDir_ = false;
  } else {
    facingDir_ = -facingShootThreshold < rotationAngle_ && rotationAngle_ < facingShootThreshold;
    const bool facingIK = -facingIKThreshold < rotationAngle_ && rotationAngle_ < facingIKThreshold;
    iKWeight = gm ? gm->UpdateArms(1.0f, facingIK) : 0.0f;
  }
  UpdateAimPoint();
  const bool fireInput = FireInput(aimMagnitude);
  if (!fireInput) {
    firing = false;
    return;
  }
  // A shot waits for the arms to be fully up. The comparison is exact, so a weight of 0.99 still
  // holds fire, and UpdateArms has to reach 1 itself.
  if (iKWeight != 1.0f || !gm) return;
  // Entered once per burst: firing stays set while the input holds, so the count restarts and
  // OnStartFire runs only after the input or the aim state was let go.
  if (!firing) {
    burstCount = 0;
    firing = true;
    gm->OnStartFire();
  }
  // Turning away pauses the shots but leaves firing set, so the same burst and its count go on
  // when the player faces the aim again.
  if (!facingDir_) return;
  ITargetable* t = target_.Get();
  const bool shot = t ? gm->PullTrigger(locked_, t) : gm->PullTrigger();
  // A trigger pull without a shot causes no recoil or noise and leaves the lock and the burst
  // count untouched.
  if (!shot) return;
  OnShoot();
  ++burstCount;
  // A full lock is spent by the shot it guided; a lock still building is cancelled by firing.
  if (locked_) HeadShot();
  else StopTargetLock();
}

void PlayerMotion::UpdateAimPoint() {
  engine::Vec3 c = transform().position() + UP * DEFAULT_PIVOT_HEIGHT;
  // The start of the aim line is the arm pivot, then the chest bone, then a fixed height above the
  // root, whichever exists first.
  if (iKPivotTransform) c = iKPivotTransform->position();
  else if (upperBodyBone) c = upperBodyBone->position();
  engine::Vec3 point = forwardTarget ? forwardTarget->position()
                                     : c + transform().forward();
  const ITargetable* t = target_.Get();
  // The target is used only while the body faces the aim; otherwise the line runs to the forward
  // target, or straight ahead without one. During locking the point slides with the progress: at
  // 0.5 it lies halfway between the body point and the head.
  if (t && facingDir_) {
    if (locked_) point = t->head();
    else if (locking_) point = engine::Lerp(t->target(), t->head(), lockProgress_);
    else point = t->target();
  }
  targetDirection_ = point - c;
}

void PlayerMotion::OnShoot() {
  StopRoutine("SimulateKick");
  StartRoutine(SimulateKick());
  EmitSound(silencedGun_ ? PlayerAction::FireSilenced : PlayerAction::Fire);
  if (engine::CameraShake* shake = world().FindObjectOfType<engine::CameraShake>())
    shake->Play(kickShakeType_);
  world().System<engine::DeviceServices>().Vibrate();
}

// ---------------------------------------------------------------------------------------------
// Targets

void PlayerMotion::SetTarget(ITargetable* t) {
  // Vision is told only when an existing target is cleared, while the UI hears of every call, null
  // included.
  if (!t && target_) {
    if (Vision* v = vision.Get()) v->Untarget();
  }
  target_ = t;
  if (UIManager* ui = Manager::ui()) ui->SelectEnemy(t);
}

void PlayerMotion::aimTarget(ITargetable* t) {
  // Sets the target without telling the UI or Vision, unlike SetTarget.
  target_ = t;
}

void PlayerMotion::DeselectTarget() {
  // Clears only the UI's selection; target_ keeps its value.
  if (UIManager* ui = Manager::ui()) ui->DeSelectEnemy();
}

// Runs until the player neither aims nor swings, then clears its running flag, the target and the
// lock before ending itself.
engine::Routine PlayerMotion::CheckTargets() {
  checkingTargets_ = true;
  for (;;) {
    if (!aiming_ && !swinging_) {
      checkingTargets_ = false;
      SetTarget(nullptr);
      StopTargetLock();
      co_return;
    }
    Vision* v = vision.Get();
    ITargetable* t = v ? v->CheckTargetsWithinView(visionDirection_, visionAngle) : nullptr;
    if (t != target_.Get()) {
      SetTarget(t);
      // The lock belongs to the previous target, so a change drops it. The new one can start
      // locking at the next check at the earliest, 0.1 s later by default.
      if (useHeadLocking) StopTargetLock();
    } else if (useHeadLocking && target_ && !firing) {
      if (locking_ || locked_) {
        // A lock lasts only while the player faces the aim, and a new one also needs the arms
        // fully up and no firing under way.
        if (!facingDir_) StopTargetLock();
      } else if (iKWeight == 1.0f && facingDir_) {
        StartTargetLock();
      }
    }
    co_await engine::WaitForSeconds{targetCheckingInterval};
  }
}

void PlayerMotion::SetHeadShotLocking(bool useLock, float lockTime) {
  world().log().Infof("SETTING HEADSHOT LOCK TIME: {}", lockTime);
  useHeadLocking = useLock;
  // Switching locking off keeps the previous lock time.
  if (useLock) targetLockTime = lockTime;
}

void PlayerMotion::StartTargetLock() {
  // With a laser sight the lock is timed here by UpdateLockAmount. Otherwise the UI times it and
  // reports back through the two callbacks; if it is absent or refuses, locking_ stays false and a
  // later check tries again.
  if (usingLaserSight_) {
    locking_ = true;
    StartLockRamp(false);
    return;
  }
  UIManager* ui = Manager::ui();
  locking_ = ui && ui->StartTargetLock(
                       targetLockTime, [this](float v) { OnTargetLockUpdate(v); },
                       [this] { OnTargetLock(); });
}

void PlayerMotion::OnTargetLock() {
  locked_ = true;
  locking_ = false;
  if (GunManager* gm = gun()) gm->SetTargeted(true);
}

void PlayerMotion::StartLockRamp(bool delay) {
  // Stopped by the same name it is started with, so two ramps never write lockProgress_ at once.
  StopRoutine("UpdateLockAmount");
  StartRoutine(UpdateLockAmount(delay), "UpdateLockAmount");
}

engine::Routine PlayerMotion::UpdateLockAmount(bool delay) {
  if (delay) {
    co_await engine::WaitForSeconds{HEAD_SHOT_SHOW_SECONDS};
    if (GunManager* gm = gun()) gm->SetTargeted(locking_);
  }
  // Starting from the present progress avoids a jump when a ramp replaces another. The timer
  // always runs from 0 to 1, so a fall takes 0.2 s from any height, and a rise with a lock time of
  // 0.75 s takes the full 0.75 s even from 0.5.
  const float from = lockProgress_;
  const float to = locking_ ? 1.0f : 0.0f;
  targetLockProgress_ = 0.0f;
  const float rate = locking_ ? (targetLockTime > 0.0f ? 1.0f / targetLockTime
                                                       : engine::mathf::INFINITY_F)
                              : LOCK_FALL_RATE;
  for (;;) {
    co_await engine::NextFrame{};
    targetLockProgress_ += world().time().deltaTime() * rate;
    lockProgress_ = engine::mathf::Clamp01(from + (to - from) * targetLockProgress_);
    if (targetLockProgress_ >= 1.0f) {
      if (locking_) OnTargetLock();
      co_return;
    }
  }
}

void PlayerMotion::HeadShot() {
  // Both flags are cleared before the ramp starts, since the ramp reads locking_ to choose its
  // direction. The laser then holds for 0.1 s and falls for 0.2 s.
  locked_ = false;
  locking_ = false;
  if (usingLaserSight_) StartLockRamp(true);
  else if (UIManager* ui = Manager::ui()) ui->ReticleFire();
}

void PlayerMotion::StopTargetLock() {
  // After a head shot both flags are already clear, so this return keeps a later call from cutting
  // the delayed fall short.
  if (!locking_ && !locked_) return;
  // Cleared before StartLockRamp so that the ramp falls, while locked_ is cleared last because the
  // laser branch still has to read it.
  locking_ = false;
  if (usingLaserSight_) {
    if (locked_) {
      if (GunManager* gm = gun()) gm->SetTargeted(false);
    }
    StartLockRamp(false);
  } else if (UIManager* ui = Manager::ui()) {
    ui->StopTargetLock();
  }
  locked_ = false;
}

// ---------------------------------------------------------------------------------------------
// Recoil and rechambering

engine::Routine PlayerMotion::SimulateKick() {
  float t = 0.0f;
  const int b = kickParams.efficientBurst;
  // In simple mode the rotation set by SetGunType is kept; otherwise each shot takes a new one
  // from the gun manager.
  if (!simpleKickRotation) {
    if (GunManager* gm = gun()) kickRotation_ = gm->kickRotation();
  }
  engine::Transform* node = weaponOffsetTransform.Get();
  // Each kick settles from its full size toward rest over its own duration.
  float d = 1.0f;
  refKick_ = 0.0f;
  for (;;) {
    const float dt = world().time().deltaTime();
    t += dt;
    if (t >= kickParams.kickDuration) break;
    d = engine::mathf::SmoothDamp(d, 0.0f, refKick_, kickParams.kickSmoothing,
                                  engine::mathf::INFINITY_F, dt);
    // The kick grows over the burst: with an efficientBurst of 4, the second shot moves the gun by
    // half and the fourth and later ones by the full amount. Zero means full size from the first
    // shot. Rotation does not use this factor.
    const float r = b != 0 ? std::min(static_cast<float>(burstCount) / static_cast<float>(b), 1.0f)
                           : 1.0f;
    if (node) {
      node->SetLocalPosition(kickParams.kickOffset * d * r);
      node->SetLocalRotation(engine::Euler(kickRotation_ * d * 0.75f));
      node->SetLocalScale(engine::Vec3(1.0f) - kickParams.scaleOffset * d * r);
    }
    co_await engine::NextFrame{};
  }
  // The smoothing may not have reached zero when the duration ends, so the node is put exactly at
  // rest.
  if (node) {
    node->SetLocalPosition(engine::Vec3(0.0f));
    node->SetLocalScale(engine::Vec3(1.0f));
    node->SetLocalRotation(engine::kIdentity);
  }
  if (!rechamber) co_return;
  co_await engine::WaitForSeconds{rechamberDelay};
  // Blocks canFire and freezes the arm weight until OnRechamberEnd or one of the rechamber calls
  // with false clears it.
  ikDeactivate = true;
  if (hash_) SetAnimBool(hash_->RechamberId, true);
}

void PlayerMotion::OnRechamberCallback() {
  // Ends only the animator's flag; ikDeactivate stays set.
  if (hash_) SetAnimBool(hash_->RechamberId, false);
}

void PlayerMotion::ShotgunRechamber(bool activate) {
  world().log().Infof("$N ShotgunRechamber: {}", activate ? "True" : "False");
  ikDeactivate = activate;
  if (!activate) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayShotgunRechamber(transform().position(), 1.0f);
}

void PlayerMotion::RifleRechamber(bool activate) {
  world().log().Infof("$N RifleRechamber: {}", activate ? "True" : "False");
  ikDeactivate = activate;
  if (!activate) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayRifleRechamber(transform().position(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Gun set-up and reloads

void PlayerMotion::SetGunType(GunType type, engine::Vec3 offset, const GunKickParams& k) {
  const PlayerData* pd = PlayerManager::playerData();
  armRigOffset = offset;
  const float fireRate = pd ? pd->fireRate : 0.0f;
  if (hash_) SetAnimFloat(hash_->FireRateId, fireRate);
  kickParams = k;
  silencedGun_ = pd && pd->silenced;
  usingLaserSight_ = pd && pd->laserSight;
  if (simpleKickRotation) kickRotation_ = engine::Vec3(pd ? -pd->coneAngle : 0.0f, 0.0f, 0.0f);

  gunType = type;
  if (hash_) {
    SetAnimBool(hash_->UnarmedId, type == GunType::None);
    SetAnimBool(hash_->UseRifleId,
                type == GunType::Sniper || type == GunType::AutoRifle || type == GunType::LMG);
    SetAnimBool(hash_->UseShotgunId, type == GunType::Shotgun);
    SetAnimBool(hash_->SniperRechamberId, type == GunType::Sniper);
  }
  using engine::ShakePreset;
  switch (type) {
    case GunType::Pistol:
    case GunType::SMG:
    case GunType::AutoRifle:
      kickShakeType_ = ShakePreset::Medium;
      break;
    case GunType::Shotgun:
    case GunType::Sniper:
    case GunType::LMG:
    case GunType::None:
      kickShakeType_ = ShakePreset::Large;
      break;
  }
  // Must follow the switch, because a silencer overrides the shake of any gun type.
  if (silencedGun_) kickShakeType_ = ShakePreset::Small;
  // Only slow guns rechamber between shots, limit included: at the default 1.0 a sniper rifle with
  // a fire rate of 0.8 does, one with 1.5 does not. Without player data the rate is 0, which
  // counts as slow.
  rechamber = (type == GunType::Sniper && fireRate <= sniperRechamberRate) ||
              (type == GunType::Shotgun && fireRate <= shotgunRechamberRate);
  if (UIManager* ui = Manager::ui()) ui->firestickEnabled = true;
  Manager::CallLater(*this, [this] { DelayIKPosition(); }, IK_PLACEMENT_DELAY);
}

void PlayerMotion::SetUnarmed() {
  if (hash_) {
    SetAnimBool(hash_->UnarmedId, true);
    SetAnimBool(hash_->UseRifleId, false);
    SetAnimBool(hash_->UseShotgunId, false);
    SetAnimBool(hash_->SniperRechamberId, false);
  }
  // Otherwise the recoil of a last shot would still lead into a rechamber. The gun type and kick
  // values are left as they were.
  rechamber = false;
  if (UIManager* ui = Manager::ui()) ui->firestickEnabled = false;
}

void PlayerMotion::SetHandPositions(engine::Transform& lHand, engine::Transform& rHand) {
  leftHandPosition = lHand.localPosition();
  leftHandAngles = lHand.localEulerAngles();
  rightHandPosition = rHand.localPosition();
  rightHandAngles = rHand.localEulerAngles();
  // The rig's hand targets take the gun's hand places.
  if (engine::Transform* l = lHandTarget_.Get()) {
    l->SetLocalPosition(leftHandPosition);
    l->SetLocalRotation(lHand.localRotation());
  }
  if (engine::Transform* r = rHandTarget_.Get()) {
    r->SetLocalPosition(rightHandPosition);
    r->SetLocalRotation(rHand.localRotation());
  }
}

void PlayerMotion::OnReload(float rTime) {
  // Stays set until OnReloadComplete or SetReloading(false), and aim() is false meanwhile.
  // OnReloadCallback clears only the animator's flag.
  reloading = true;
  if (hash_) {
    SetAnimBool(hash_->ReloadingId, true);
    SetAnimFloat(hash_->ReloadRateId, rTime);
  }
  EmitSound(PlayerAction::Reload);
}

void PlayerMotion::OnReloadCallback() {
  if (hash_) SetAnimBool(hash_->ReloadingId, false);
}

void PlayerMotion::SetReloading(bool val) {
  reloading = val;
  world().log().Infof("$N reloading: {}", val ? "True" : "False");
  if (val && hash_) SetAnimBool(hash_->ReloadingId, false);
}

}  // namespace vorlane
