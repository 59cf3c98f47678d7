/*
 * Moves, turns and animates the player's body. Each physics step UpdateFunction measures the
 * velocity, turns keyboard, gamepad or stick input into move and aim directions, and hands them to
 * MovementManagement, which picks the movement type and aim state, turns the body and pushes it
 * toward the wanted velocity. Update then feeds the measured motion to the animator and runs the
 * idle timers. Actions such as looting or opening a door go through SetFacingDirection, which
 * clears allowInput so the body only turns to its target; OnActionEnd must follow to give input
 * back. Init undoes what OnDeath leaves behind.
 */
#include "game/player/PlayerMotion.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/input/Input.h"
#include "engine/input/TouchStick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/enemies/SoundField.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/fx/FootstepHandler.h"
#include "game/player/PlayerHashIDs.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerMotion)

namespace {

constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};
// Below this the smoothing time of a velocity change counts as this.
constexpr float MIN_SMOOTH_TIME = 0.0001f;
// Exhaustion shows this long on the game clock.
constexpr float EXHAUSTION_SECONDS = 2.0f;
// The body counts as moving without input above this measured speed.
constexpr float MOVING_SPEED = 0.1f;

bool IsZero(engine::Vec3 v) {
  // Compares the squared length, so the limit of 1e-12 stands for a length of one millionth.
  return engine::SqrMagnitude(v) < 1e-12f;
}

}  // namespace

void PlayerMotion::Read(engine::Fields& f) {
  f.ref("rootBone", rootBone)
      .ref("upperBodyBone", upperBodyBone)
      .ref("headBone", headBone)
      .ref("forwardTarget", forwardTarget)
      .ref("soundField", soundField)
      .ref("stepHandler", stepHandler)
      .ref("weaponIKTransform", weaponIKTransform)
      .ref("iKPivotTransform", iKPivotTransform)
      .ref("aimSpaceTransform", aimSpaceTransform)
      .field("aimCalibration", aimCalibration)
      .ref("vision", vision)
      .field("debugActivateAim", debugActivateAim)
      .field("targetCheckingInterval", targetCheckingInterval)
      .field("sniperRechamberRate", sniperRechamberRate)
      .field("shotgunRechamberRate", shotgunRechamberRate)
      .field("rechamberDelay", rechamberDelay)
      .field("useFixedUpdate", useFixedUpdate)
      .field("runOverridesAim", runOverridesAim)
      .field("idleTime", idleTime)
      .field("randomIdleTime", randomIdleTime)
      .field("exhaustionTime", exhaustionTime)
      .field("sneakThreshold", sneakThreshold);
  ReadMelee(f);
}

// ---------------------------------------------------------------------------------------------
// Creation, set-up and placing

void PlayerMotion::Awake() {
  animator_ = GetComponent<engine::Animator>();
  hash_ = GetComponent<PlayerHashIDs>();
  rigid_ = GetComponent<engine::Rigidbody>();
  collider_ = GetComponent<engine::Collider>();
  // A reference that is already set wins; the search runs only for one left empty.
  if (!soundField) soundField = GetComponentInChildren<SoundField>(true);
  if (!stepHandler) stepHandler = GetComponent<FootstepHandler>();
  MinSpeedAllowed = Settings::MIN_MOVEMENT_SPEED;
  backwardsMovementRatio = Settings::BACKWARDS_MOVEMENT_RATIO;
  sidewaysMovementRatio = Settings::SIDEWAYS_MOVEMENT_RATIO;
  if (rigid_) rigid_->sleepThreshold = 0.0f;
  InitMelee();
  lastPosition_ = transform().position();
  hasLastPosition_ = true;

  moveInputThreshold = Settings::MOVE_INPUT_THRESHOLD;
  aimInputThreshold = Settings::AIM_INPUT_THRESHOLD;
  // Whatever sneakThreshold held before, a value from Read included, is overwritten here.
  // UpdateFunction and MovementManagement both depend on the thresholds set in this block.
  sneakThreshold = Settings::WALK_INPUT_THRESHOLD;
  sneakSpeed = Settings::WALK_MOVEMENT_SPEED;

  UIManager* ui = Manager::ui();
  moveStick_ = ui ? ui->moveStick() : nullptr;
  fireStick_ = ui ? ui->fireStick() : nullptr;
  shootThreshold = Settings::SHOOT_INPUT_THRESHOLD;
  visionAngle = Settings::LOCK_ON_ANGLE * 0.5f;
  simpleKickRotation = Settings::SIMPLIFY_GUN_KICK;
  if (!vision) vision = GetComponentInChildren<Vision>(true);
  if (weaponIKTransform) weaponOffsetTransform = weaponIKTransform->Find("OffsetNode");
  if (weaponIKTransform) defaultIKPosition_ = weaponIKTransform->localPosition();
  // Without the offset node both hand targets stay as they were, so code that uses them has to
  // allow for null.
  if (engine::Transform* offset = weaponOffsetTransform.Get()) {
    lHandTarget_ = offset->Find("LeftHand");
    rHandTarget_ = offset->Find("RightHand");
  }
  lowerBodyForward_ = lowerBodyForwardTarget_ = transform().forward();
  // One missing stick is enough to switch the component off, even when a gamepad or keyboard would
  // do the steering.
  if (!moveStick_ || !fireStick_) {
    world().log().Warning("[Warning] No TouchSticks were found! Disabling Player. ");
    SetEnabled(false);
  }
}

void PlayerMotion::Setup() {
  if (PlayerManager* hub = PlayerManager::instance()) {
    if (Health* health = hub->health.Get()) health->motionController = this;
  }
  if (animator_) {
    // Layer 5 is left out on purpose of the list and keeps the weight it has. The count check lets
    // a controller with fewer layers pass.
    for (int layer : {1, 2, 3, 4, 6, 7})
      if (layer < animator_->layerCount()) animator_->SetLayerWeight(layer, 1.0f);
  }
  LookAhead();
}

void PlayerMotion::Init() {
  // The flags are cleared before ActivatePhysics turns gravity and the collider back on, the two
  // things OnDeath switched off.
  allowInput = true;
  moveDir_ = transform().forward();
  dead_ = false;
  rotationLocked = false;
  deathMarked_ = false;
  grabbed_ = false;
  injured_ = false;
  swinging_ = false;
  isKnockback_ = false;
  meleeTarget_.Reset();
  reloading = false;
  SetMovementPenalty(0.0f);
  if (hash_) SetAnimBool(hash_->DeadId, false);
  // The type is set directly, not through MovementManagement, so a run cut off here never counts
  // as ended and shows no exhaustion. A RunTimer still waiting sees Standing on its next frame and
  // finishes.
  movementType_ = MovementTypes::Standing;
  runTimer_ = 0.0f;
  if (hash_) SetAnimBool(hash_->TiredId, false);
  ActivatePhysics(true);
}

void PlayerMotion::Warp(engine::Vec3 pos, engine::Quat rot) {
  transform().SetPositionAndRotation(pos, rot);
  // Measuring from the old place would read the jump as one step's speed.
  lastPosition_ = pos;
  hasLastPosition_ = true;
  // Update and OnFootstep may read the measured speed before the next physics step works it out
  // again, so the old motion is cleared here as well.
  velocity_ = engine::Vec3(0.0f);
  speed_ = 0.0f;
  localVelocity_ = engine::Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Speeds

void PlayerMotion::SetMovement(float baseSpeed, float mod) {
  runSpeed = baseSpeed;
  // This must come before the two limits below, which are shares of it. The forward limit is the
  // sneaking speed; baseSpeed only feeds runSpeed.
  maxForwardSpeed = sneakSpeed;
  const float first = baseSpeed - Settings::BASE_MOVEMENT_SPEED;
  const float second = Settings::MAX_MOVEMENT_SPEED - Settings::BASE_MOVEMENT_SPEED;
  // Places the base speed between the two settings: 0 at BASE_MOVEMENT_SPEED, 1 at
  // MAX_MOVEMENT_SPEED. It isn't clamped, so a slower base speed gives a negative value.
  if (hash_) SetAnimFloat(hash_->RunSpeedId, first / second);
  // mod closes the gap to the full forward speed: with a ratio of 0.6, mod 0 gives 0.6, mod 0.5
  // gives 0.8 and mod 1 gives 1.0 of it.
  maxBackwardsSpeed = maxForwardSpeed * (backwardsMovementRatio + (1.0f - backwardsMovementRatio) * mod);
  maxSidewaysSpeed = maxForwardSpeed * (sidewaysMovementRatio + (1.0f - sidewaysMovementRatio) * mod);
  world().log().Infof(
      "baseSpeed - Settings.BASE_MOVEMENT_SPEED: {} Settings.MAX_MOVEMENT_SPEED - "
      "Settings.BASE_MOVEMENT_SPEED: {}",
      first, second);
}

void PlayerMotion::SetShootingSpeed(float percent, float penaltyBonus) {
  // The bonus wins back part of the lost speed. With percent 0.5 and a bonus of 0.2, p is 0.5 +
  // 0.5 * 0.2 = 0.6. Aiming without firing costs four fifths of what firing does: 1 - 0.8 * 0.4 =
  // 0.68.
  const float p = percent + (1.0f - percent) * penaltyBonus;
  shootingMovementRatio = p;
  aimingMovementRatio = 1.0f - 0.8f * (1.0f - p);
  const PlayerData* pd = PlayerManager::playerData();
  const size_t gun = pd ? static_cast<size_t>(pd->currentGunType) : 0;
  // The reloading ratio is looked up for the gun held at this moment, so this has to be called
  // again after a change of gun. Without player data entry 0 is used.
  reloadingMovementRatio = Settings::WEAPON_MOVEMENT_RELOADING[gun];
}

void PlayerMotion::SetTurnSpeed(float turnSpeed) {
  // This cap decides how fast the player really turns. Rotating asks for as many radians per
  // second as there are degrees left, so 30 degrees off asks for 30, and only close to the target
  // does the request fall below the cap.
  if (rigid_) rigid_->SetMaxAngularVelocity(turnSpeed);
}

void PlayerMotion::SetMovementSpace(engine::Vec3 forward, engine::Vec3 right) {
  // The keyboard branch of UpdateFunction and aimingVector build their directions on these axes.
  // Gamepad and touch stick vectors go straight onto world x and z instead.
  screenMovementForward_ = forward;
  screenMovementRight_ = right;
}

float PlayerMotion::MaxSpeedFor(engine::Vec3 v, float forwardSpeed) {
  // The limits form an ellipse around the player, with local x sideways and z forward. With 4
  // forward and 2 sideways, f is 2: straight ahead gives 4, straight sideways gives 2, and the
  // diagonal (1, 0, 1) gives about 2.53. A direction with z at or below zero uses the backwards
  // limit.
  float m = 0.0f;
  if (maxSidewaysSpeed > 0.0f) {
    const float f = (v.z > 0.0f ? forwardSpeed : maxBackwardsSpeed) / maxSidewaysSpeed;
    const engine::Vec3 u =
        f != 0.0f ? engine::Normalize(engine::Vec3(v.x, 0.0f, v.z / f)) : engine::Vec3(0.0f);
    m = engine::Magnitude(engine::Vec3(u.x, 0.0f, f * u.z)) * maxSidewaysSpeed;
  }
  float ratio = 1.0f;
  // Only the first matching state counts; the ratios are not multiplied together. A reload during
  // a swing therefore uses the attack ratio. The penalty comes on top: 0.25 with a ratio of 0.5
  // leaves 0.375 of the speed.
  if (swinging_) ratio = attackMovementRatio;
  else if (reloading) ratio = reloadingMovementRatio;
  else if (firing) ratio = shootingMovementRatio;
  else if (aiming_) ratio = aimingMovementRatio;
  currentMaxSpeed_ = m * (1.0f - movePenalty_) * ratio;
  return currentMaxSpeed_;
}

float PlayerMotion::GetMaxRunSpeed(engine::Vec3 localDir) {
  // Running raises only the forward limit. The sideways and backwards limits still come from the
  // sneaking speed, as SetMovement derives them from maxForwardSpeed.
  return MaxSpeedFor(localDir, runSpeed);
}

float PlayerMotion::GetMaxSpeed(engine::Vec3 localDir) {
  return MaxSpeedFor(localDir, maxForwardSpeed);
}

// ---------------------------------------------------------------------------------------------
// Read-outs

float PlayerMotion::GetSpeedRatio() const {
  // Measures against the limit from the latest MaxSpeedFor call, which may belong to an earlier
  // step. The measured speed isn't clamped, so the result can exceed 1.
  return currentMaxSpeed_ > 0.0f ? speed_ / currentMaxSpeed_ : 0.0f;
}

engine::Vec3 PlayerMotion::normalizedVelocity() const {
  // Tiny movements read as no movement, and the check on runSpeed keeps the division below from
  // dividing by zero.
  if (speed_ < MinSpeedAllowed || runSpeed <= 0.0f) return engine::Vec3(0.0f);
  return moveDir_ * moveMag_ * (speed_ / runSpeed);
}

engine::Vec3 PlayerMotion::facingDirection() const {
  return transform().forward();
}

engine::Vec3 PlayerMotion::aimingVector() const {
  // While input is off, aimDir_ can hold the world direction that SetFacingDirection stored, and
  // that must not be read along the screen axes.
  if (!allowInput) return engine::Vec3(0.0f);
  return screenMovementRight_ * aimDir_.x + screenMovementForward_ * aimDir_.z;
}

engine::Vec3 PlayerMotion::ToLocal(engine::Vec3 world) const {
  return transform().InverseTransformDirection(world);
}

float PlayerMotion::AngleAroundAxis(engine::Vec3 dirA, engine::Vec3 dirB, engine::Vec3 axis) {
  // Taking out the part along the axis leaves only the turn around it. The result is signed
  // degrees: around UP, from +z to +x gives +90 and from +z to -x gives -90. Exactly opposite
  // directions give +180.
  dirA -= engine::Project(dirA, axis);
  dirB -= engine::Project(dirB, axis);
  const float angle = engine::Angle(dirA, dirB);
  return angle * (engine::Dot(axis, engine::Cross(dirA, dirB)) < 0.0f ? -1.0f : 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The physics step

void PlayerMotion::FixedUpdate() {
  const engine::Time& time = world().time();
  // Stopped time comes first, even for a dead player. MovementManagement still runs with zero
  // magnitudes, so an aim or a run in progress is closed properly and not just forgotten.
  if (time.deltaTime() == 0.0f || time.timeScale() == 0.0f) {
    if (rigid_) rigid_->SetVelocity(engine::Vec3(0.0f));
    aimDir_ = engine::Vec3(0.0f);
    localMoveDir_ = ToLocal(moveDir_);
    MovementManagement(moveDir_, 0.0f, engine::Vec3(0.0f), 0.0f);
    movementType_ = MovementTypes::Standing;
  } else if (dead_) {
    if (rigid_) {
      rigid_->SetVelocity(engine::Vec3(0.0f));
      rigid_->SetAngularVelocity(engine::Vec3(0.0f));
    }
    if (hash_) {
      SetAnimFloat(hash_->SpeedXId, 0.0f);
      SetAnimFloat(hash_->SpeedYId, 0.0f);
      SetAnimFloat(hash_->TurnAmountId, 0.0f);
    }
  } else if (useFixedUpdate) {
    UpdateFunction();
  }
}

void PlayerMotion::UpdateFunction() {
  const float dt = world().time().fixedDeltaTime();
  const engine::Vec3 position = transform().position();
  if (!hasLastPosition_) lastPosition_ = position;
  // The velocity comes from the distance really covered, not from the rigid body, so a player
  // pushing against a wall reads as slow. Moving 0.1 units in a 0.02 second step gives 5 units per
  // second. On the first step both positions are equal and the result is zero.
  velocity_ = dt > 0.0f ? (position - lastPosition_) / dt : engine::Vec3(0.0f);
  speed_ = engine::Magnitude(velocity_);
  const engine::Vec3 local = ToLocal(velocity_);
  // Height is dropped, so falling or climbing doesn't show in the walk animation values that
  // Update sends.
  localVelocity_ = engine::Vec3(local.x, 0.0f, local.z);
  lastPosition_ = position;
  hasLastPosition_ = true;

  UIManager* ui = Manager::ui();
  const bool controls = ui && ui->controlsEnabled;
  const engine::Input& input = world().input();
  bool moving = false;
  if (allowInput && controls) {
    const ManagerState& s = world().System<ManagerState>();
    if (s.isKeyboardMovement) {
      const engine::Vec3 k = s.keyboardInput;
      moveDir_ = screenMovementRight_ * k.x + screenMovementForward_ * k.z;
      // Keys have no tilt, so sneaking stands for a fixed half tilt. Otherwise the length of the
      // key vector serves as the magnitude.
      moveMag_ = s.isSneaking ? 0.5f : engine::Magnitude(k);
      localMoveDir_ = ToLocal(moveDir_);
      moving = true;
    } else {
      engine::Vec2 v{0.0f};
      if (Manager::GamepadConnected()) {
        v = {input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
        // The length has to be read before normalizing, which would lose the tilt: (0.3, 0.4)
        // gives magnitude 0.5 and direction (0.6, 0.8).
        moveMag_ = engine::Magnitude(v);
        v = engine::Normalize(v);
      } else if (moveStick_) {
        v = moveStick_->vector();
        moveMag_ = moveStick_->tilt();
      }
      moveDir_ = engine::Vec3(v.x, 0.0f, v.y);
      // Below the threshold moveDir_ still follows the stick, but the body doesn't count as
      // moving.
      if (moveMag_ < moveInputThreshold) {
        localMoveDir_ = engine::Vec3(0.0f);
      } else {
        localMoveDir_ = ToLocal(moveDir_);
        moving = true;
      }
    }
  } else if (allowInput) {
    // The controls are off (a lead-in, a window): a stick still held moves nobody.
    moveMag_ = 0.0f;
    localMoveDir_ = engine::Vec3(0.0f);
  }

  // An injured player can move but not aim; SetMovementPenalty decides when that starts.
  if (allowInput && controls && !injured_) {
    engine::Vec2 a{0.0f};
    if (Manager::GamepadConnected()) {
      a = {input.GetAxis("Right Stick Horizontal"), input.GetAxis("Right Stick Vertical")};
      aimMag_ = engine::Magnitude(a);
      a = engine::Normalize(a);
    } else if (fireStick_) {
      a = fireStick_->vector();
      aimMag_ = fireStick_->tilt();
    }
    aimDir_ = engine::Vec3(a.x, 0.0f, a.y);
  } else {
    aimDir_ = engine::Vec3(0.0f);
    aimMag_ = 0.0f;
  }

  if (!allowInput) {
    // An action has taken input away and left its direction in moveDir_. The zero magnitude keeps
    // the body in place while it turns that way. A body still being pushed along counts as moving,
    // so the flag for the animator follows the measured speed.
    MovementManagement(moveDir_, 0.0f, moveDir_, 0.0f);
    if (speed_ > MOVING_SPEED) moving = true;
  } else if (stunned_ || grabbed_) {
    // Reached only while input is on. With input off the branch above runs, and the facing step of
    // MovementManagement holds a stunned or grabbed body still by itself.
    MovementManagement(engine::Vec3(0.0f), 0.0f, engine::Vec3(0.0f), 0.0f);
    localMoveDir_ = engine::Vec3(0.0f);
  } else {
    // Without aim input, vision looks where the body faces, so the direction is not zero.
    visionDirection_ = aimMag_ == 0.0f ? transform().forward() : aimDir_;
    MovementManagement(moveDir_, moveMag_, aimDir_, aimMag_);
  }

  if (moving != isInput_) {
    if (hash_) SetAnimBool(hash_->MovingId, moving);
    isInput_ = moving;
  }
}

void PlayerMotion::MovementManagement(engine::Vec3 movementDirection, float moveMagnitude,
                                      engine::Vec3 aimingDirection, float aimMagnitude) {
  // 1. The movement type.
  MovementTypes type = MovementTypes::Standing;
  if (moveMagnitude < moveInputThreshold) {
    isMovementInput_ = false;
  } else {
    isMovementInput_ = true;
    UIManager* ui = Manager::ui();
    const TouchType touch = ui ? ui->touchType : TouchType::Basic;
    switch (touch) {
      case TouchType::Basic:
        // Reloading holds the player to sneaking however far the stick is pushed.
        type = (moveMag_ < sneakThreshold || reloading) ? MovementTypes::Sneaking
                                                        : MovementTypes::Running;
        break;
      case TouchType::Force: {
        // Here finger pressure, not tilt, separates sneaking from running. Without a stick the
        // pressure counts as 0.
        const float pressure = moveStick_ ? moveStick_->pressure() : 0.0f;
        type = (pressure < Settings::forceTouchSensitivity() || reloading)
                   ? MovementTypes::Sneaking
                   : MovementTypes::Running;
        break;
      }
      case TouchType::Radius:
        type = MovementTypes::Standing;
        break;
    }
  }

  // 2. Into or out of Running.
  if (type != movementType_) {
    if (type == MovementTypes::Running) {
      // RunTimer notices the end of a run only on its next frame. A run that stops and starts
      // again within one frame would otherwise leave two routines adding to runTimer_.
      StopRoutine("RunTimer");
      StartRoutine(RunTimer(), "RunTimer");
    } else if (movementType_ == MovementTypes::Running) {
      // runTimer_ holds the seconds of this run spent without aiming. It is judged once, when the
      // run ends, and then cleared so that the next run starts from zero.
      if (runTimer_ > exhaustionTime) ShowExhaustion();
      runTimer_ = 0.0f;
    }
    movementType_ = type;
    if (hash_) SetAnimBool(hash_->RunningId, type == MovementTypes::Running);
  }

  // 3. The aim state.
  const bool wantAim = aimMagnitude >= aimInputThreshold && !swinging_ &&
                       !(runOverridesAim && movementType_ == MovementTypes::Running);
  // Called only on a change, because switching on recenters the arm node; doing that each step
  // would keep pulling the arms back to straight ahead. The running test above relies on step 2
  // having stored the new type.
  if (wantAim != aiming_) SetAimState(wantAim);

  // 4. The facing direction.
  engine::Vec3 facing(0.0f);
  if (rotationLocked || stunned_ || grabbed_) {
    // A zero direction tells Rotating to stop turning, and this case comes first so that nothing
    // below can override it.
    facing = engine::Vec3(0.0f);
  } else if (aiming_) {
    LookAhead();
    // Aiming beats moving, so the player can walk one way and face another. localMoveDir_ then
    // points sideways or backwards, and MaxSpeedFor picks the slower limit.
    facing = aimingDirection;
  } else if (!allowInput) {
    facing = movementDirection;
  } else if (isMovementInput_) {
    LookAhead();
    facing = movementDirection;
  } else if (world().time().timeScale() != 0.0f) {
    // Letting go of the stick keeps the present facing; the body doesn't go on turning toward the
    // last direction.
    facing = engine::Vec3(0.0f);
  } else {
    LookAhead();
    facing = movementDirection;
  }

  // 5. Turning.
  Rotating(facing);
  if (!aiming_ && hash_) SetAnimFloat(hash_->TurnAmountId, 0.0f);

  // 6. Arms and firing.
  ArmsAndFire(aimMagnitude);

  // 7. The speed.
  if (movementType_ == MovementTypes::Standing) {
    // Standing stops the body at once, with no easing out, and skips the damping below.
    if (rigid_) rigid_->SetVelocity(engine::Vec3(0.0f));
    return;
  }
  float speed = 0.0f;
  // A run ignores the tilt and goes at the full limit. Otherwise the tilt blends between the
  // lowest speed and the limit: with 0.5, 2.5 and a tilt of 0.5 the speed is 1.5. Running while
  // aiming also uses this slower formula.
  if (movementType_ == MovementTypes::Running && !reloading && !aiming_) {
    speed = GetMaxRunSpeed(localMoveDir_);
  } else {
    speed = MinSpeedAllowed + (GetMaxSpeed(localMoveDir_) - MinSpeedAllowed) * moveMag_;
  }

  // 8. One critically damped step of the measured velocity toward the wanted one, applied as
  // a velocity change.
  // The engine's current step: the fixed step, or 0 in a paused frame, which changes nothing.
  const float dt = world().time().deltaTime();
  const engine::Vec3 wanted = movementDirection * speed;
  // The time grows with the size of the change, so the acceleration stays about the same: a gap of
  // 3 at acceleration 30 gives 0.1 seconds. The floor applied next keeps a gap of zero from giving
  // a zero time.
  float smoothTime = acceleration > 0.0f ? engine::Magnitude(wanted - velocity_) / acceleration
                                         : engine::mathf::INFINITY_F;
  smoothTime = std::max(smoothTime, MIN_SMOOTH_TIME);
  const engine::Vec3 result = engine::SmoothDamp(velocity_, wanted, refVelocity_, smoothTime,
                                                 engine::mathf::INFINITY_F, dt);
  deltaForce_ = result - velocity_;
  // The wanted velocity has no upward part when moving level, so the damping would brake a fall.
  // With gravity on, height is left to the physics.
  if (rigid_ && rigid_->useGravity) deltaForce_.y = 0.0f;
  if (rigid_) rigid_->AddForce(deltaForce_, engine::ForceMode::VelocityChange);
}

void PlayerMotion::SetAimState(bool on) {
  aiming_ = on;
  if (hash_) SetAnimBool(hash_->AimingId, on);
  if (!on) return;
  // The arm aiming node starts from straight ahead.
  RecenterIKNode();
  // The flag keeps a second search from starting when the player stops aiming and aims again while
  // the first still runs.
  if (!checkingTargets_) StartRoutine(CheckTargets(), "CheckTargets");
}

void PlayerMotion::Rotating(engine::Vec3 dir) {
  if (!rigid_) return;
  // Without this the body would keep the spin from the last step.
  if (IsZero(dir)) {
    rigid_->SetAngularVelocity(engine::Vec3(0.0f));
    return;
  }
  rotationAngle_ = AngleAroundAxis(transform().forward(), dir, UP);
  if (swinging_) rotationAngle_ *= 0.5f;
  // Degrees taken as radians per second: fast when far off, easing in; the body's top
  // turning rate caps it.
  rigid_->SetAngularVelocity(UP * rotationAngle_);
}

// ---------------------------------------------------------------------------------------------
// The frame

void PlayerMotion::Update() {
  const engine::Time& time = world().time();
  if (time.timeScale() != 0.0f) {
    if (hash_) {
      SetAnimFloat(hash_->SpeedXId, localVelocity_.x);
      SetAnimFloat(hash_->SpeedYId, localVelocity_.z);
    }
    // Input taken away by an action counts as busy too, so the player never falls into idling
    // halfway through one.
    const bool busy = !allowInput || isInput_ || reloading || aiming_ || swinging_;
    if (busy) {
      if (idling_) SetIdling(false);
      idleTimer_ = 0.0f;
    } else {
      // One timer serves two stages. After idleTime the player starts idling, and from then on the
      // timed idle flag is raised once every randomIdleTime. With 5 and 10 seconds, idling starts
      // at about 5 and the first timed idle at about 15.
      idleTimer_ += time.deltaTime();
      if (idling_ && idleTimer_ >= randomIdleTime) {
        idleTimer_ = 0.0f;
        if (hash_) {
          SetAnimBool(hash_->TimedIdleId, true);
          // The flag is only a pulse: the routine lowers it again a few frames later, so that it
          // can be raised the next time.
          StartRoutine(ReverseAnimationFlag(hash_->TimedIdleId));
        }
      } else if (!idling_ && idleTimer_ > idleTime) {
        SetIdling(true);
        idleTimer_ = 0.0f;
        DisableLookAt();
      }
    }
    // While aiming the legs catch up with the body by turning on the spot.
    float turn = 0.0f;
    if (aiming_ && !idling_ && lowerBodyForward_ != lowerBodyForwardTarget_)
      turn = AngleAroundAxis(lowerBodyForward_, lowerBodyForwardTarget_, UP);
    if (hash_) SetAnimFloat(hash_->TurnAmountId, turn);
  } else {
    idleTimer_ = 0.0f;
    if (rigid_) rigid_->SetVelocity(engine::Vec3(0.0f));
    aimDir_ = engine::Vec3(0.0f);
    localMoveDir_ = ToLocal(moveDir_);
    const float half = 0.5f * engine::Distance(transform().position(), moveTarget_);
    MovementManagement(moveDir_, half, engine::Vec3(0.0f), 0.0f);
    // MovementManagement may just have raised the running flag, which must not show while time
    // stands still.
    if (hash_) SetAnimBool(hash_->RunningId, false);
  }
}

void PlayerMotion::OnDisable() {
  // Routines stop with the object; the next aim starts the search again.
  checkingTargets_ = false;
}

void PlayerMotion::LateUpdate() {
  RotateBody();
}

void PlayerMotion::SetIdling(bool on) {
  idling_ = on;
  if (hash_) SetAnimBool(hash_->IdleId, on);
}

engine::Routine PlayerMotion::RunTimer() {
  // MovementManagement starts this routine before it stores the Running type. Testing the type
  // without waiting a frame could end the loop before it begins.
  co_await engine::NextFrame{};
  while (movementType_ == MovementTypes::Running) {
    if (!aiming_) runTimer_ += world().time().deltaTime();
    co_await engine::NextFrame{};
  }
}

engine::Routine PlayerMotion::ReverseAnimationFlag(int flagId) {
  // The flag stays up for three frames before it drops. The wait counts frames, not seconds, so it
  // doesn't depend on the time scale.
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
  SetAnimBool(flagId, false);
}

void PlayerMotion::ShowExhaustion() {
  if (hash_) SetAnimBool(hash_->TiredId, true);
  if (AudioManager* a = Manager::audioManager()) a->PlayHeavyBreathing(transform().position());
  Manager::CallLater(
      *this, [this] { EndExhaustion(); }, EXHAUSTION_SECONDS);
}

void PlayerMotion::EndExhaustion() {
  if (hash_) SetAnimBool(hash_->TiredId, false);
}

void PlayerMotion::SetAnimBool(int id, bool value) {
  // The animator is tested here, so callers only need to check hash_ before they use an id.
  if (animator_) animator_->SetBool(id, value);
}

void PlayerMotion::SetAnimFloat(int id, float value) {
  if (animator_) animator_->SetFloat(id, value);
}

// ---------------------------------------------------------------------------------------------
// Facing and actions

void PlayerMotion::SetFacingDirection(engine::Vec3 point) {
  // Takes a world point and stores the level direction to it; the height difference is dropped so
  // the body stays upright. The direction isn't normalized, which does no harm because
  // UpdateFunction passes a zero magnitude while allowInput is off.
  moveTarget_ = point;
  ikDeactivate = true;
  allowInput = false;
  const engine::Vec3 p = transform().position();
  moveDir_ = aimDir_ = engine::Vec3(point.x - p.x, 0.0f, point.z - p.z);
  localMoveDir_ = ToLocal(moveDir_);
  if (hash_) SetAnimBool(hash_->RunningId, false);
}

void PlayerMotion::SetTargetFacing(engine::Vec3 dir) {
  // Unlike SetFacingDirection this takes a direction, so the player's position is not subtracted.
  moveTarget_ = dir;
  ikDeactivate = true;
  allowInput = false;
  moveDir_ = aimDir_ = engine::Vec3(dir.x, 0.0f, dir.z);
  localMoveDir_ = ToLocal(moveDir_);
}

void PlayerMotion::SetPlayerFacing(engine::Vec3 dir) {
  // The argument is passed on as a world point, not as a direction, whatever its name suggests.
  // The same holds for the action methods below that go through StartAction.
  turnLowerBody_ = true;
  SetFacingDirection(dir);
}

void PlayerMotion::StartAction(engine::Vec3 point, int flagId, PlayerAction noise,
                               const char* logLine) {
  if (logLine) world().log().Infof("{}({:.2f}, {:.2f}, {:.2f})", logLine, point.x, point.y, point.z);
  SetFacingDirection(point);
  LookAt(point);
  // An id of 0 means no flag: OnInspect passes it, and so do the other actions when there is no
  // hash_. The turn, the look and the noise still happen.
  if (flagId != 0) SetAnimBool(flagId, true);
  EmitSound(noise);
}

void PlayerMotion::OnLootLow(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->LootingLowId : 0, PlayerAction::LootLow, "$N Loot: ");
}
void PlayerMotion::OnLootMid(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->LootingMidId : 0, PlayerAction::LootMid, "$N Loot: ");
}
void PlayerMotion::OnPressButton(engine::Vec3 dir) {
  // Set before the action starts and taken back by OnPressButtonCallback, so the legs turn along
  // with the body only for its length.
  turnLowerBody_ = true;
  StartAction(dir, hash_ ? hash_->PushingId : 0, PlayerAction::Press, "$N ONPressButton: ");
}
void PlayerMotion::OnOpenDoorIn(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->OpeningInId : 0, PlayerAction::OpenDoorIn, nullptr);
}
void PlayerMotion::OnOpenDoorOut(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->OpeningOutId : 0, PlayerAction::OpenDoorOut, nullptr);
}
void PlayerMotion::OnOpenDoorSwipe(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->OpeningSwipeId : 0, PlayerAction::OpenDoorOut, nullptr);
}
void PlayerMotion::OnKickDoor(engine::Vec3 dir) {
  StartAction(dir, hash_ ? hash_->KickingDoorId : 0, PlayerAction::KickOpenDoor,
              "$N ONKickDoor: ");
}
void PlayerMotion::OnEnterArea(engine::Vec3 dir) {
  // Shares its animator flag with OnOpenDoorIn, so OnOpenDoorCallback and OnEnterAreaCallback both
  // lower it.
  StartAction(dir, hash_ ? hash_->OpeningInId : 0, PlayerAction::Enter, nullptr);
}
void PlayerMotion::OnInspect(engine::Vec3 dir) {
  StartAction(dir, 0, PlayerAction::Inspect, "$N ONInspect: ");
  // Inspecting has no flag of its own; its clip is played directly, and its end event gives
  // input back even when the object opens no message window.
  static const int inspectState = engine::Animator::StringToHash("Actions.Inspect");
  if (animator_ && animator_->controller()) animator_->Play(inspectState, -1, 0.0f);
}

void PlayerMotion::OnUnlockDoor(engine::Vec3 dir) {
  // Only the facing and the head change here: no animator flag goes up and no noise is made. Input
  // stays off until OnActionEnd.
  SetFacingDirection(dir);
  SetHeadTarget(dir);
  EnableLookAt();
}
void PlayerMotion::OnTryUnlockDoor(engine::Vec3 dir) { OnUnlockDoor(dir); }

void PlayerMotion::OnLootCallback() {
  if (hash_) {
    // One message ends both kinds of looting and doesn't say which was running, so both flags are
    // lowered. Input isn't given back here; that is left to OnActionEnd.
    SetAnimBool(hash_->LootingLowId, false);
    SetAnimBool(hash_->LootingMidId, false);
  }
  turnLowerBody_ = false;
}
void PlayerMotion::OnPressButtonCallback() {
  if (hash_) SetAnimBool(hash_->PushingId, false);
  turnLowerBody_ = false;
}
void PlayerMotion::OnOpenDoorCallback() {
  if (hash_) {
    SetAnimBool(hash_->OpeningInId, false);
    SetAnimBool(hash_->OpeningOutId, false);
    SetAnimBool(hash_->OpeningSwipeId, false);
  }
  turnLowerBody_ = false;
}
void PlayerMotion::OnKickDoorCallback() {
  if (hash_) SetAnimBool(hash_->KickingDoorId, false);
  turnLowerBody_ = false;
}
void PlayerMotion::OnEnterAreaCallback() {
  if (hash_) SetAnimBool(hash_->OpeningInId, false);
  turnLowerBody_ = false;
}
void PlayerMotion::OnImpactCallback() {
  if (hash_) SetAnimFloat(hash_->ImpactId, 0.0f);
}

void PlayerMotion::OnActionEnd() {
  // Undoes what SetFacingDirection switched off. An action that never reaches this leaves the
  // player unable to move.
  ikDeactivate = false;
  allowInput = true;
  LookAhead();
}

bool PlayerMotion::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built once, on the first message, and shared by every player object. Messages are matched by
  // these strings, so renaming one here means renaming it wherever it is sent.
  static const auto table = engine::MessageTable<PlayerMotion>()
                                .On("OnLootCallback", &PlayerMotion::OnLootCallback)
                                .On("OnPressButtonCallback", &PlayerMotion::OnPressButtonCallback)
                                .On("OnOpenDoorCallback", &PlayerMotion::OnOpenDoorCallback)
                                .On("OnKickDoorCallback", &PlayerMotion::OnKickDoorCallback)
                                .On("OnEnterAreaCallback", &PlayerMotion::OnEnterAreaCallback)
                                .On("OnActionEnd", &PlayerMotion::OnActionEnd)
                                .On("OnImpactCallback", &PlayerMotion::OnImpactCallback)
                                .On("OnDeathCallback", &PlayerMotion::OnDeathCallback)
                                .On("OnFootstep", &PlayerMotion::OnFootstep)
                                .On("StartAttack", &PlayerMotion::StartAttack)
                                .On("EnableKnockback", &PlayerMotion::EnableKnockback)
                                .On("OnReloadCallback", &PlayerMotion::OnReloadCallback)
                                .On("OnRechamberCallback", &PlayerMotion::OnRechamberCallback)
                                .On("OnRechamberEnd", &PlayerMotion::OnRechamberEnd);
  return table.Dispatch(*this, name, arg);
}

void PlayerMotion::EmitSound(PlayerAction a, float magnitude) {
  if (soundField) soundField->OnPlayerEvent(a, magnitude);
}

void PlayerMotion::SetSoundRange(PlayerAction a, float range) {
  if (soundField) soundField->SetRange(a, range);
}

void PlayerMotion::OnGrabbed(engine::Vec3 dir) {
  // dir is relative to the player here, so the position is added to make the point that
  // SetFacingDirection expects.
  SetFacingDirection(transform().position() + dir);
  grabbed_ = true;
  if (hash_) SetAnimBool(hash_->GrabbedId, true);
  if (UIManager* ui = Manager::ui()) ui->EnablePushBack();
}

void PlayerMotion::GrabRelease() {
  // Remembered before the flag is cleared. A release without a grab must not hand back input that
  // some other action has taken away.
  const bool wasGrabbed = grabbed_;
  grabbed_ = false;
  if (hash_) SetAnimBool(hash_->GrabbedId, false);
  // The grab took input away; an enemy letting go on its own must not leave the player frozen.
  if (wasGrabbed && !dead_ && !swinging_) {
    ikDeactivate = false;
    allowInput = true;
    LookAhead();
  }
  // The button goes back from pushing away to melee.
  if (UIManager* ui = Manager::ui()) ui->EnableMelee();
}

void PlayerMotion::SetLaying(bool value) {
  if (hash_) SetAnimBool(hash_->LayingId, value);
}

void PlayerMotion::GetUp() {
  if (animator_ && hash_) animator_->SetTrigger(hash_->GetUpId);
}

void PlayerMotion::OnPause(bool pause) {
  if (hash_) SetAnimBool(hash_->PausedId, pause);
}

// ---------------------------------------------------------------------------------------------
// The body's side of the damage model

void PlayerMotion::OnImpact(engine::Vec3 force, bool /*interrupt*/, bool crit) {
  idleTimer_ = 0.0f;
  // The force arrives in world space: it pushes as it is, and the hit reaction reads it in
  // the player's own frame.
  if (rigid_) {
    const engine::Vec3 at = upperBodyBone ? upperBodyBone->position() : transform().position();
    // Pushing at the upper body, not at the root, lets the hit act where it lands on the figure.
    rigid_->AddForceAtPosition(force, at, engine::ForceMode::Impulse);
  }
  const engine::Vec3 local = ToLocal(force);
  if (hash_) {
    SetAnimFloat(hash_->ImpactXId, local.x);
    SetAnimFloat(hash_->ImpactYId, local.z);
    // The strength stays set until OnImpactCallback puts it back to zero.
    SetAnimFloat(hash_->ImpactId, engine::Magnitude(force));
  }
  if (AudioManager* a = Manager::audioManager()) {
    if (engine::Magnitude(force) > 0.5f || crit) a->PlayHitSound();
    else a->PlayShortHitSound();
  }
  // A hit breaks the target lock.
  StopTargetLock();
}

void PlayerMotion::PlayImpactAnimation(int /*id*/, float weight) {
  if (!hash_) return;
  // Plays the reaction to a push straight backwards, the same values a force along local -z gives
  // in OnImpact, but without moving the body or making a sound.
  SetAnimFloat(hash_->ImpactXId, 0.0f);
  SetAnimFloat(hash_->ImpactYId, -1.0f);
  SetAnimFloat(hash_->ImpactId, weight);
}

void PlayerMotion::OnDeath(FallType /*type*/) {
  allowInput = false;
  PlayerManager::OnDeath();
  DisableLookAt();
  // Aim and target are dropped here because FixedUpdate no longer reaches MovementManagement once
  // dead_ is set.
  if (aiming_) SetAimState(false);
  SetTarget(nullptr);
  dead_ = true;
  if (hash_) {
    SetAnimFloat(hash_->TurnAmountId, 0.0f);
    SetAnimBool(hash_->DeadId, true);
  }
  if (rigid_) {
    rigid_->SetVelocity(engine::Vec3(0.0f));
    rigid_->SetAngularVelocity(engine::Vec3(0.0f));
  }
  ActivatePhysics(false);
  if (AudioManager* a = Manager::audioManager()) a->PlayDeathSound();
}

void PlayerMotion::OnDeathCallback() {
  // One mark for each life, even if the message comes again; Init clears the flag.
  if (deathMarked_) return;
  deathMarked_ = true;
  // The small lift keeps the mark from lying in the same plane as the floor.
  if (FXManager* fx = Manager::fx()) fx->SpawnDeathMark(transform().position() + UP * 0.02f);
}

void PlayerMotion::OnFootstep() {
  // A step message can still arrive from a clip that is fading out, so a body that stands or
  // hasn't moved makes no sound.
  if (speed_ == 0.0f || movementType_ == MovementTypes::Standing) return;
  PlayerAction event = PlayerAction::Run;
  float magnitude = 1.0f;
  if (movementType_ == MovementTypes::Sneaking) {
    event = PlayerAction::Sneak;
    // A light tilt sounds quieter still. With a threshold of 0.4, a tilt of 0.3 gives 0.15, while
    // a tilt of 0.6, held to sneaking by a reload, stays 0.6. Running is always 1.
    magnitude = moveMag_ < sneakThreshold ? moveMag_ * 0.5f : moveMag_;
  }
  if (FootstepHandler* h = stepHandler.Get()) h->MakeFootstep(event, magnitude);
  EmitSound(event, magnitude);
}

void PlayerMotion::SetMovementPenalty(float value) {
  const PlayerData* pd = PlayerManager::playerData();
  // The player's reduction shrinks the penalty before it is judged. A value of 0.6 with a
  // reduction of 0.25 becomes 0.45, which slows the player by 45 percent in MaxSpeedFor but stays
  // under the 0.5 that counts as injured and blocks aiming.
  const float v = value * (1.0f - (pd ? pd->movementImpairmentReduction : 0.0f));
  movePenalty_ = v;
  injured_ = v >= 0.5f;
  if (hash_) SetAnimBool(hash_->InjuredId, injured_);
}

bool PlayerMotion::inCombat() const {
  return PlayerManager::inCombat();
}

void PlayerMotion::ActivatePhysics(bool makeActive) {
  // Gravity and the collider switch together: with the collider gone, gravity would pull the body
  // through the floor.
  if (rigid_) rigid_->useGravity = makeActive;
  if (collider_) collider_->SetEnabled(makeActive);
}

void PlayerMotion::OnPushBack() {
  if (!hash_) return;
  // Only the animation changes here. grabbed_ stays set and input stays off until GrabRelease.
  SetAnimBool(hash_->GrabbedId, false);
  SetAnimBool(hash_->PushingAwayId, true);
  StartRoutine(ReverseAnimationFlag(hash_->PushingAwayId));
}

}  // namespace vorlane
