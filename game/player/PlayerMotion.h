#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/addons/CameraShake.h"
#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/ComboMove.h"
#include "game/combat/GunKickParams.h"
#include "game/combat/IMotion.h"
#include "game/core/GunType.h"
#include "game/player/PlayerAction.h"

namespace engine {
class Animator;
class Tween;
class Collider;
class Rigidbody;
class TouchStick;
}  // namespace engine

namespace vorlane {

class GunManager;
class ITargetable;
class PlayerHashIDs;
class FootstepHandler;
class SoundField;
class StunEvent;
class ZombieAI;
class Vision;

// The player's controller, on the player's root beside the animator, the rigid body, the
// player's Health and PlayerHashIDs. Movement and turning run in the physics step as velocity
// changes on the body; the animator's speeds and idle timers run every frame.
class PlayerMotion : public engine::Component, public IMotion {
  VORLANE_COMPONENT(PlayerMotion)

 public:
  enum class MovementTypes { Standing = 0, Sneaking = 1, Running = 2 };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Enemy areas: the player's body walking into or out of an area's box.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // --- Set-up and placing (the player hub) ---
  void Setup();
  void Init();
  // Places the player; the next step measures its velocity from here.
  void Warp(engine::Vec3 pos, engine::Quat rot);

  // --- Speeds (the hub and the stat sheet) ---
  void SetMovement(float baseSpeed, float mod);
  void SetShootingSpeed(float percent, float penaltyBonus);
  void SetAccel(float accel) { acceleration = accel; }
  // The body's top turning rate, radians per second.
  void SetTurnSpeed(float turnSpeed);
  void SetBackMovementRatio(float r) { backwardsMovementRatio = r; }
  void SetSideMovementRatio(float r) { sidewaysMovementRatio = r; }

  // The camera's ground axes, for keyboard movement.
  void SetMovementSpace(engine::Vec3 forward, engine::Vec3 right);

  // --- Read-outs ---
  float speed() const { return speed_; }
  engine::Vec3 velocity() const { return velocity_; }
  // 0 standing to 1 at the current top speed.
  float GetSpeedRatio() const;
  MovementTypes movement() const { return movementType_; }
  engine::Vec3 movementInput() const { return moveDir_ * moveMag_; }
  engine::Vec3 cursorDirection() const { return movementInput(); }
  engine::Vec3 normalizedVelocity() const;
  engine::Vec3 facingDirection() const;
  engine::Vec3 aimingVector() const;
  float aimAmount() const { return aimMag_; }
  float aimMag() const { return aimMag_; }
  // Aiming with the gun up to fire: not while reloading.
  bool aim() const { return aiming_ && !reloading; }
  bool aiming() const { return aiming_; }
  void SetAiming(bool on) { SetAimState(on); }
  // Tests: a melee swing under way without its clip.
  void SetSwinging(bool on) { swinging_ = on; }
  engine::Vec3 localVelocity() const { return localMoveDir_; }
  engine::Vec3 GetLocalVelocity() const { return localMoveDir_; }
  bool idling() const { return idling_; }
  bool dead() const { return dead_; }
  float currentMaxSpeed() const { return currentMaxSpeed_; }
  float rotationAngle() const { return rotationAngle_; }
  float runTimer() const { return runTimer_; }
  engine::Vec3 moveTarget() const { return moveTarget_; }

  // The top speed for a local direction: runSpeed forward, or the walking speed.
  float GetMaxRunSpeed(engine::Vec3 localDir);
  float GetMaxSpeed(engine::Vec3 localDir);
  // Signed angle in degrees about the axis from A to B, both flattened onto its plane.
  static float AngleAroundAxis(engine::Vec3 dirA, engine::Vec3 dirB, engine::Vec3 axis);

  // --- Facing and interaction actions (the hub's dispatch) ---
  // Turns the player to a world point and takes input away until the action ends.
  void SetFacingDirection(engine::Vec3 point);
  void SetTargetFacing(engine::Vec3 dir);
  void SetPlayerFacing(engine::Vec3 dir);
  void OnLootLow(engine::Vec3 dir);
  void OnLootMid(engine::Vec3 dir);
  void OnPressButton(engine::Vec3 dir);
  void OnOpenDoorIn(engine::Vec3 dir);
  void OnOpenDoorOut(engine::Vec3 dir);
  void OnOpenDoorSwipe(engine::Vec3 dir);
  void OnKickDoor(engine::Vec3 dir);
  void OnEnterArea(engine::Vec3 dir);
  void OnInspect(engine::Vec3 dir);
  // Turn to the door and look at it; no clip and no noise of their own.
  void OnUnlockDoor(engine::Vec3 dir);
  void OnTryUnlockDoor(engine::Vec3 dir);
  // The overlay's melee button in its three roles; so far each is a log line.
  void OnMeleeKnockback();
  void OnPushBack();
  void OnSpecialMelee();
  // --- Look-at, the arm rig and the lower body (PlayerMotionLook.cpp) ---
  // The point the head turns to (a fade-in is started separately).
  void SetHeadTarget(engine::Vec3 point) { headTarget_ = point; }
  // The head turns to the point in front of the player, or to a world point, and fades in.
  void LookAhead();
  void LookAt(engine::Vec3 target);
  // Fade the head's look-at weight in (0.5 s) or out (1 s) on real time. A new fade stops
  // the running one and starts from the weight as it stands.
  void EnableLookAt();
  void DisableLookAt();
  void UpdateHeadWeight(float newWeight) { headIkWeight = newWeight; }
  bool headIkActive() const { return headIkActive_; }
  engine::Vec3 headTarget() const { return headTarget_; }
  engine::Transform* head() const { return headBone.Get(); }
  engine::Transform* chest() const { return upperBodyBone.Get(); }
  // The animation pass: the gun aimed, the hands' and the head's goals handed to the animator.
  void OnAnimatorIK(int layer) override;
  void UpdateIK();
  void UpdateHead();
  // The aim node back at its rest place, straight ahead.
  void RecenterIKNode();
  // Places the arm rig for the current gun (0.1 s after each gun set-up).
  void DelayIKPosition();
  void SetIKTargets(engine::Transform* lHand, engine::Transform* rHand);
  engine::Transform* lHandTarget() const { return lHandTarget_.Get(); }
  engine::Transform* rHandTarget() const { return rHandTarget_.Get(); }
  engine::Vec3 aimDirection() const { return aimDirection_; }
  engine::Vec3 defaultIKPosition() const { return defaultIKPosition_; }
  float lowerBodyDeltaAngle() const { return lowerBodyDeltaAngle_; }
  engine::Vec3 lowerBodyForward() const { return lowerBodyForward_; }
  engine::Vec3 lowerBodyForwardTarget() const { return lowerBodyForwardTarget_; }
  static float HorizontalAngle(engine::Vec3 direction);
  // Turns toRotate by a rotation given in space's frame, about a world point.
  static void RotateTransformAroundPointInOtherTransformSpace(engine::Transform& toRotate,
                                                              engine::Quat rotation,
                                                              engine::Vec3 pivot,
                                                              const engine::Transform& space);
  float headIkWeight = 1.0f;
  engine::Vec3 aimCalibration{0.0f};
  engine::Ref<engine::Transform> aimSpaceTransform;

  // Animation events of the action clips.
  void OnLootCallback();
  void OnPressButtonCallback();
  void OnOpenDoorCallback();
  void OnKickDoorCallback();
  void OnEnterAreaCallback();
  void OnActionEnd();
  void OnImpactCallback();

  void EmitSound(PlayerAction a, float magnitude = 1.0f);
  void SetSoundRange(PlayerAction a, float range);
  // An enemy holds the player (pulling along `dir`) until it lets go.
  void OnGrabbed(engine::Vec3 dir);
  void GrabRelease();
  bool grabbed() const { return grabbed_; }

  // --- Intro flags ---
  void SetLaying(bool value);
  void GetUp();
  void OnPause(bool pause);

  // --- The body's side of the damage model ---
  void OnImpact(engine::Vec3 force, bool interrupt, bool crit) override;
  void PlayImpactAnimation(int id, float weight) override;
  void OnDeath(FallType type) override;
  void Move(engine::Vec3 /*direction*/) override {}
  void Fall(FallType /*type*/) override {}
  void SetMovementPenalty(float value) override;
  void SetStunned(bool value) override { stunned_ = value; }
  bool crawling() const override { return false; }
  bool inCombat() const override;
  engine::Transform* Xform() override { return &transform(); }
  void ActivatePhysics(bool makeActive);

  // --- Melee (PlayerMelee.cpp) ---
  // The push-back swing: the crowbar's or the bat's once the player has one, else the one of
  // the gun type (pistol for Pistol and SMG, rifle for every other type).
  void SetKnockbackAttack(GunType type);
  void StartAttack();
  void EnableKnockback() { isKnockback_ = false; }
  // Chooses the current combo or special move by id; an unknown id keeps the previous one.
  void SetMeleeAttack(int id);
  void SetMoveID(int i);
  void ShowMeleeWeapon(bool doShow);
  // True when the enemy lies within 60 degrees of the player's forward.
  bool SetTargetVector(engine::Vec3 v);
  engine::Vec3 meleeOrigin() const;
  bool swinging() const { return swinging_; }
  bool isKnockback() const { return isKnockback_; }
  ZombieAI* meleeTarget() const { return meleeTarget_.Get(); }
  const ComboMove* knockbackAttack() const { return knockbackAttack_; }
  const ComboMove* currentMeleeAttack() const { return currentMeleeAttack_; }
  void OnTriggerStay(engine::Collider& other) override;
  // Waits for the state to start on the layer, then for the layer to leave it, and calls
  // back once. Start it with StartRoutine.
  engine::Routine ListenForAnimationEnd(int nameHash, int layer, std::function<void()> callback);
  // The animation event of the walk and run clips.
  void OnFootstep();
  void OnDeathCallback();

  std::vector<ComboMove> moveList;
  ComboMove pistolKnockbackMove;
  ComboMove rifleKnockbackMove;
  ComboMove batKnockbackMove;
  ComboMove crowbarKnockbackMove;
  engine::Ref<engine::GameObject> baseballBat;
  engine::Ref<engine::GameObject> crowbar;
  engine::Ref<engine::Transform> meleeHolsterTransform;
  engine::Ref<engine::Transform> gunHolsterTransform;
  engine::Ref<engine::Transform> playerHandsNode;
  std::uint32_t impactLayer = 0;
  int meleeLayer = 2;
  int defaultSpecialMoveID = 2;
  float IMPACT_DIRECTION_ALLOWANCE = 0.5f;
  bool usingMeleeWeapon = false;

  // --- Aiming, firing and the target lock ---
  bool fire() const { return firing; }
  void SetAimAmount(float amount);
  // The aim direction of every shot: from the arm pivot to the aim point, normalised.
  engine::Vec3 projectileDirection() const;
  engine::Vec3 targetDirection() const { return targetDirection_; }
  engine::Vec3 aimingDirection() const { return allowInput ? aimDir_ : engine::Vec3(0.0f); }
  bool canFire() const;
  bool canIKAim() const;
  bool IsFacingDirection(float threshold) const;
  bool deactivate() const { return ikDeactivate; }
  bool facingDir() const { return facingDir_; }
  void SetTarget(ITargetable* t);
  void aimTarget(ITargetable* t);
  ITargetable* target() const;
  void DeselectTarget();
  void SetHeadShotLocking(bool useLock, float lockTime);
  void lockAngle(float angle) { visionAngle = angle; }
  void OnTargetLockUpdate(float lockAmount) { lockProgress_ = lockAmount; }
  void OnTargetLock();
  void ResetTargetLock() { targetLockProgress_ = 0.0f; }
  void StartTargetLock();
  void StopTargetLock();
  bool locking() const { return locking_; }
  bool locked() const { return locked_; }
  float lockProgress() const { return lockProgress_; }
  void SetGunType(GunType type, engine::Vec3 offset, const GunKickParams& k);
  void SetUnarmed();
  void SetHandPositions(engine::Transform& lHand, engine::Transform& rHand);
  void OnReload(float rTime);
  void OnReloadComplete() { reloading = false; }
  void OnReloadCallback();
  void SetReloading(bool val);
  void OnRechamberCallback();
  void OnRechamberEnd() { ikDeactivate = false; }
  void ShotgunRechamber(bool activate);
  void RifleRechamber(bool activate);
  engine::Vec3 kickRotation() const { return kickRotation_; }
  engine::ShakePreset kickShakeType() const { return kickShakeType_; }
  bool checkingTargets() const { return checkingTargets_; }
  GunType gunType = GunType::None;
  float iKWeight = 0.0f;
  int burstCount = 0;
  float targetCheckingInterval = 0.1f;
  float visionAngle = 8.0f;
  bool useHeadLocking = false;
  float targetLockTime = 0.75f;
  bool rechamber = false;
  float sniperRechamberRate = 1.0f;
  float shotgunRechamberRate = 1.0f;
  float rechamberDelay = 0.25f;
  GunKickParams kickParams;
  bool simpleKickRotation = false;
  bool debugActivateAim = false;
  float facingIKThreshold = 30.0f;
  float facingShootThreshold = 8.5f;
  float shootThreshold = 0.95f;
  // The arm rig offset of the current gun, and the hand targets taken from its model.
  engine::Vec3 armRigOffset{0.0f};
  engine::Vec3 leftHandPosition{0.0f}, rightHandPosition{0.0f};
  engine::Vec3 leftHandAngles{0.0f}, rightHandAngles{0.0f};
  // "OffsetNode" of the arm rig: it carries the gun model and takes the recoil.
  engine::Ref<engine::Transform> weaponOffsetTransform;
  engine::Ref<engine::Transform> weaponIKTransform;
  engine::Ref<engine::Transform> iKPivotTransform;
  engine::Ref<Vision> vision;

  // The player's input (sticks and game controller buttons) is taken only while set.
  bool allowInput = false;
  bool ikDeactivate = false;
  bool reloading = false;
  bool firing = false;
  bool rotationLocked = false;
  // The model of the gun in hand, from the gun manager.
  engine::Ref<engine::GameObject> gunObject;

  // --- Editor values ---
  engine::Ref<engine::Transform> rootBone;
  engine::Ref<engine::Transform> upperBodyBone;
  engine::Ref<engine::Transform> headBone;
  engine::Ref<engine::Transform> forwardTarget;
  engine::Ref<SoundField> soundField;
  engine::Ref<FootstepHandler> stepHandler;
  bool useFixedUpdate = true;
  bool runOverridesAim = false;
  float moveInputThreshold = 0.1f;
  float aimInputThreshold = 0.1f;
  float sneakThreshold = 0.92f;
  float sneakSpeed = 0.8f;
  float MinSpeedAllowed = 0.5f;
  float backwardsMovementRatio = 0.78f;
  float sidewaysMovementRatio = 0.816f;
  float idleTime = 5.0f;
  float randomIdleTime = 10.0f;
  float exhaustionTime = 8.5f;

  // --- Speeds ---
  float runSpeed = 0.0f;
  float maxForwardSpeed = 0.0f;
  float maxBackwardsSpeed = 0.0f;
  float maxSidewaysSpeed = 0.0f;
  float acceleration = 0.0f;
  float aimingMovementRatio = 1.0f;
  float shootingMovementRatio = 1.0f;
  float reloadingMovementRatio = 1.0f;
  float attackMovementRatio = 1.0f;

 private:
  void UpdateFunction();
  void MovementManagement(engine::Vec3 movementDirection, float moveMagnitude,
                          engine::Vec3 aimingDirection, float aimMagnitude);
  void SetAimState(bool on);
  void Rotating(engine::Vec3 dir);
  float MaxSpeedFor(engine::Vec3 localDir, float forwardSpeed);
  void ShowExhaustion();
  void EndExhaustion();
  void SetIdling(bool on);
  void SetAnimBool(int id, bool value);
  void SetAnimFloat(int id, float value);
  void StartAction(engine::Vec3 point, int flagId, PlayerAction noise, const char* logLine);
  engine::Vec3 ToLocal(engine::Vec3 world) const;
  engine::Routine RunTimer();
  engine::Routine ReverseAnimationFlag(int flagId);
  engine::Routine ListenForMeleeImpact(const ComboMove::MeleeImpactEvent* e);
  void StartSwingWatcher(const ComboMove* move, int index);
  void OnMeleeImpact(const ComboMove::MeleeImpactEvent& e);
  void SelectStruckEnemy(ZombieAI& enemy);
  engine::Routine RemoveTarget();
  void EndSwing();
  void AimMelee();
  void ReadMelee(engine::Fields& f);
  void InitMelee();
  void OfferStunEvent(StunEvent& ev);
  void ArmsAndFire(float aimMagnitude);
  bool FireInput(float aimMagnitude) const;
  void UpdateAimPoint();
  void OnShoot();
  void HeadShot();
  void StartLockRamp(bool delay);
  void RotateBody();
  void AimGun();
  void FadeHead(float to, float seconds);
  engine::Routine CheckTargets();
  engine::Routine UpdateLockAmount(bool delay);
  engine::Routine SimulateKick();
  GunManager* gun() const;

  engine::Animator* animator_ = nullptr;
  PlayerHashIDs* hash_ = nullptr;
  engine::Rigidbody* rigid_ = nullptr;
  engine::Collider* collider_ = nullptr;
  engine::TouchStick* moveStick_ = nullptr;
  engine::TouchStick* fireStick_ = nullptr;

  MovementTypes movementType_ = MovementTypes::Standing;
  engine::Vec3 moveDir_{0.0f};
  float moveMag_ = 0.0f;
  engine::Vec3 aimDir_{0.0f};
  float aimMag_ = 0.0f;
  engine::Vec3 localMoveDir_{0.0f};
  engine::Vec3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
  engine::Vec3 velocity_{0.0f};
  float speed_ = 0.0f;
  engine::Vec3 localVelocity_{0.0f};
  bool isMovementInput_ = false;
  bool isInput_ = false;
  engine::Vec3 refVelocity_{0.0f};
  engine::Vec3 deltaForce_{0.0f};
  float rotationAngle_ = 0.0f;
  engine::Vec3 visionDirection_{0.0f, 0.0f, 1.0f};
  engine::Vec3 moveTarget_{0.0f};
  engine::Vec3 screenMovementForward_{0.0f, 0.0f, 1.0f};
  engine::Vec3 screenMovementRight_{1.0f, 0.0f, 0.0f};
  engine::Vec3 headTarget_{0.0f};
  bool headIkActive_ = false;
  std::shared_ptr<engine::Tween> headTween_;
  engine::Ref<engine::Transform> lHandTarget_;
  engine::Ref<engine::Transform> rHandTarget_;
  engine::Vec3 aimDirection_{0.0f};
  engine::Vec3 defaultIKPosition_{0.0f, 0.0f, 0.1f};
  // The calibration turn on the aim node now, taken off again before each aim.
  engine::Quat appliedCalibration_{1.0f, 0.0f, 0.0f, 0.0f};
  // The frame whose aim is done: a second IK layer in one pass must not smooth twice.
  int aimedFrame_ = -1;
  float idleTimer_ = 0.0f;
  bool idling_ = false;
  float runTimer_ = 0.0f;
  float movePenalty_ = 0.0f;
  float currentMaxSpeed_ = 0.0f;
  bool stunned_ = false;
  bool grabbed_ = false;
  bool dead_ = false;
  bool injured_ = false;
  bool aiming_ = false;
  bool swinging_ = false;
  bool turnLowerBody_ = false;
  bool deathMarked_ = false;
  bool isKnockback_ = false;
  const ComboMove* knockbackAttack_ = nullptr;
  const ComboMove* currentMeleeAttack_ = nullptr;
  engine::Ref<ZombieAI> meleeTarget_;
  engine::Ref<StunEvent> meleeMarker_;
  engine::Vec3 targetVector_{0.0f};
  std::vector<ZombieAI*> hitList_;
  std::vector<engine::Collider*> objectHitList_;

  bool facingDir_ = false;
  engine::Ref<ITargetable> target_;
  bool checkingTargets_ = false;
  bool locking_ = false;
  bool locked_ = false;
  float lockProgress_ = 0.0f;
  float targetLockProgress_ = 0.0f;
  bool usingLaserSight_ = false;
  bool silencedGun_ = false;
  engine::Vec3 kickRotation_{0.0f};
  float refKick_ = 0.0f;
  engine::ShakePreset kickShakeType_ = engine::ShakePreset::Large;
  engine::Vec3 targetDirection_{0.0f};
  engine::Vec3 lowerBodyForward_{0.0f, 0.0f, 1.0f};
  engine::Vec3 lowerBodyForwardTarget_{0.0f, 0.0f, 1.0f};
  float lowerBodyDeltaAngle_ = 0.0f;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::PlayerMotion::MovementTypes, {"Standing", 0}, {"Sneaking", 1},
                   {"Running", 2})
