/*
 * Drives a pooled enemy from one AIState value plus many flags, with the work split between direct
 * calls, per-step updates and routines that last for many steps. The steering behaviours in use
 * are kept as member-function pointers in one list, which can be extended, trimmed or cleared.
 * Path requests answer through a callback, and currentAttack_ points at the attack in use.
 * Settings, run-time state and the life counter share one object, so whatever one life changes has
 * to be put back before the next. The attacker token and the strafe magnitude are static, and so
 * common to all instances.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/FallType.h"
#include "game/combat/IMotion.h"
#include "game/combat/MeleeImpactType.h"
#include "game/enemies/AIAnim.h"
#include "game/enemies/Attack.h"
#include "game/enemies/EnemyStates.h"
#include "game/enemies/EnemyType.h"
#include "game/fx/EnemySoundType.h"

namespace engine {
// The engine types below are used here only through pointers, references, Ref or shared_ptr, so a
// declaration is enough. Code that calls into one of them has to include its full header.
class Animator;
class Collision;
class NavGraph;
class Path;
class Renderer;
class Rigidbody;
class Seeker;
class Transform;
}  // namespace engine

namespace vorlane {

struct SpawnEntry;
class AlertRadius;
class Health;
class ITargetable;
class DetectionRadius;
class EnemySpawnManager;
class PathSection;

// The brain of one pooled enemy. The spawn manager starts each life with Init and steps the
// live ones once per physics step (RunUpdate, then ApplyForces); everything else arrives as a
// call from a neighbour: perception triggers, the body's health, the animator driver,
// animation events, contacts and deferred calls. A deferred call belongs to one life: it does
// nothing once the enemy has died, been despawned or spawned again.
class ZombieAI : public engine::Component, public IMotion {
  VORLANE_COMPONENT(ZombieAI)

 public:
  // The name table at the end of the file repeats these numbers, so a value that is added or
  // renumbered has to be changed in both places.
  enum class Gender { Male = 0, Female = 1, Any = 2 };
  using Action = std::function<void()>;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  // Enabling and disabling touch only isActive_. They leave state, disabled_ and isDead alone, so
  // active() says nothing about whether the enemy is alive or which state it is in.
  void OnEnable() override { isActive_ = true; }
  void OnDisable() override { isActive_ = false; }
  void OnSpawned() override;
  void OnDespawned() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionStay(const engine::Collision& c) override;
  // The name is a view of text owned by the caller. Compare it during the call, and copy it into a
  // string if it is needed later.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // --- IMotion ---
  void OnImpact(engine::Vec3 impact, bool strongAttack, bool headshot) override;
  void PlayImpactAnimation(int id, float weight) override;
  void OnDeath(FallType type) override;
  void Move(engine::Vec3 direction) override;
  void Fall(FallType type) override;
  // Stores the value as given: it does not add up or clamp. A call with 0.3 followed by one with
  // 0.2 leaves 0.2, not 0.5, so two sources of slowing have to be combined before the call.
  void SetMovementPenalty(float value) override { movementPenalty = value; }
  void SetStunned(bool value) override;
  bool crawling() const override { return crawling_; }
  // Worked out from state on each call, so it cannot lag behind a state change. Only Alert and
  // Attacking count; fleeing_ and attackInProgress_ are not consulted.
  bool inCombat() const override {
    return state == AIState::Alert || state == AIState::Attacking;
  }
  // Takes the address of the reference that transform() returns. Mind the case of the name:
  // xform() below hands out the reference itself.
  engine::Transform* Xform() override { return &transform(); }

  virtual void OnBeforeFirstFrame();
  virtual void SetState(AIState newState);

  // --- Life and states ---
  virtual void Init(AIState initState);
  virtual void RunUpdate();
  virtual void ApplyForces();
  // A subclass that overrides this version hides the bool overload below for calls made through
  // the subclass, unless it adds a using-declaration for SetToAttack.
  virtual void SetToAttack();
  void SetToAttack(bool attackImmediately);
  void OnAlert();
  // The area's load is over: a player already inside the detection sphere is noticed now.
  void OnHoldReleased();
  void Disable();

  // --- Steering and paths ---
  void ApplySteeringForce();
  void RotateTowardHeading();
  void Seek();
  void StartSeek();
  void StopSeek();
  void AddStrafeForce();
  void AddCircularForce();
  void AlterPhase();
  void OnTargeted();
  // The player picked (or let go of) this enemy through its stun marker.
  void OnMarkerTargeted(bool on);
  bool fleeing() const { return fleeing_; }
  void OnUnTargeted();
  void EnableFlee();
  void WanderUpdate();
  void ChooseNewPath();
  void OnPathReturned(const std::shared_ptr<engine::Path>& path);
  void OnTargetReached();
  void Path();
  void PathTo(engine::Vec3 dest, Action callback);
  void FindPlayer(Action callback);
  void OnPathToTarget(const std::shared_ptr<engine::Path>& path);
  void StopPath();
  void SimpleSeek(engine::Vec3 pos, float overshootAmount, Action callback);
  // Uses an overshoot of 1.0 and moves the callback on, so the callable is not copied a second
  // time.
  void SimpleSeek(engine::Vec3 pos, Action callback) { SimpleSeek(pos, 1.0f, std::move(callback)); }
  void HandleObstacle(ObstacleType type, engine::Vec3 direction);
  void PerformActionCallback();
  // A scan of the navigation graph while the enemy lives: its paths may have changed.
  void OnRescan();
  // The noise is a non-const reference, so the call can write the changed value back for the next
  // step. The caller has to keep that vector between calls; a fresh local one would lose the
  // carried-over value.
  engine::Vec3 DirectionJitter(engine::Vec3 dir, engine::Vec3& noise, float amount, float dist);
  engine::Vec3 PathingJitter(engine::Vec3 dir, float m, engine::Vec3& noise);

  // --- Perception and attack ---
  bool CanSeeTarget();
  bool facingTarget() const;
  void StartAttack();
  void UpdateMovingAttack();
  void SimpleAttackUpdate();
  void ChooseNewAttack();
  void ChooseDefaultAttack();
  // Within the class the plain name Attack finds the method below, so the type has to be written
  // as vorlane::Attack here and wherever else the class uses it.
  void SetCurrentAttack(vorlane::Attack* a);
  void Attack();
  void OnAttackStart(ImpactEvent::ImpactType type);
  void AttackHit();
  void DamageTarget();
  void OnGrabEnd();
  void OnEndAttack();
  void EarlySwing();
  void EarlyGrab();
  void OnGrabHit();
  void GrabRelease();
  void ForceEndAttack();
  void SetVulnerable(bool on);
  void AddToAttackCooldown(float amt);
  void StartAttackCooldown(float percent, bool chooseAttack);
  // Clears the token without asking who holds it. Code that means to give up only its own turn has
  // to compare Attacker with itself first.
  static void CancelAttacker() { Attacker = nullptr; }

  // --- Hits, stun and death ---
  void ApplyMeleeImpact(MeleeImpactType type, int dmg, engine::Vec3 force, bool crit);
  int stunID() const;
  // The animator driver: the body went down (every knock-down and fall), or is up again.
  void OnBodyKnockedDown();
  void SetHealthKnockedDown(bool on);
  void OnDeathAnimationEnd();
  void OnFootstep();

  // --- Sounds ---
  void PlayHitSound();
  void PlayRageSound();
  void PlayRageSoundNoCooldown();
  void PlayAttackSound();

  // Stops every routine of the brain; the sounds never stay muted, and the flags of a
  // cool-down or recovery it ends say so.
  void StopAllBrainRoutines(bool restartSoundCooldown = true);

  // --- Read-outs and properties ---
  // The distance to the player, measured at most once per step.
  float PlayerDistance();
  float maxSpeed() const;
  const std::string& id() const;
  // Gives the name of the kind, not of the individual: two enemies with the same zombieType return
  // the same text, so it cannot serve as a key.
  std::string name() const { return engine::EnumToString(zombieType); }
  const std::string& spawnId() const;
  // Reports the disabled_ flag, not the state. With the member defaults, state is
  // AIState::Disabled while this returns false, so the two are not interchangeable.
  bool disabled() const { return disabled_; }
  void SetDisabled(bool on);
  bool targetable() const;
  void SetTargetable(bool on);
  bool canMove() const { return canMove_; }
  // Only stores the flag and does not touch move_. After SetMove(true) and SetCanMove(false),
  // move() is still true, so code that needs both conditions has to test both.
  void SetCanMove(bool on) { canMove_ = on; }
  bool canRotate() const { return canRotate_; }
  void SetCanRotate(bool on);
  void SetCrawling(bool on);
  bool move() const { return move_; }
  // Reads the same flag as move(). It reflects the last SetMove or internal change, not a measured
  // speed; speed() returns a separate value.
  bool moving() const { return move_; }
  void SetMove(bool on) { move_ = on; }
  float speed() const { return speed_; }
  bool dead() const { return isDead; }
  bool active() const { return isActive_; }
  bool inAttackRange() const { return inAttackRange_; }
  bool facingDirection() const { return facingInRightDirection_; }
  bool grabbing() const { return grabInProgress_; }
  bool attackInProgress() const { return attackInProgress_; }
  bool vulnerable() const { return vulnerable_; }
  bool canAttack() const { return canAttack_; }
  bool seeking() const { return seeking_; }
  bool delayingSeek() const { return delayingSeek_; }
  bool runningAttackCooldown() const { return runningAttackCooldown_; }
  bool juiced() const { return juiced_; }
  int juicedDamage() const { return juicedDamage_; }
  int impactFrames() const { return impactFrames_; }
  bool hitHard() const { return hitHard_; }
  bool pathClaimed() const { return pathClaimed_; }
  int currentWaypoint() const { return currentWaypoint_; }
  float attackTimer() const { return attackTimer_; }
  float lastAttackTime() const { return lastAttackTime_; }
  float turnSpeed() const { return turnSpeed_; }
  const vorlane::Attack* currentAttack() const { return currentAttack_; }
  engine::Vec2 desiredDistanceFromPrey() const { return desiredDistanceFromPrey_; }
  engine::Vec3 Heading() const { return heading; }
  engine::Vec3 steeringForce() const { return steeringForce_; }
  engine::Vec3 targetPos() const;
  std::size_t movementDelegateCount() const { return movementDelegates_.size(); }
  std::uint64_t life() const { return life_; }
  std::uint32_t sightMask() const { return sightMask_; }
  // Returns an empty string whatever the enemy is doing, so nothing about its current life can be
  // restored from it.
  std::string saveState() const { return {}; }
  Health* health() const;
  ITargetable* iTarget() const;
  AIAnim* animController() const { return animController_.Get(); }
  engine::Rigidbody* rigid() const { return rigid_.Get(); }
  engine::Seeker* seeker() const { return seeker_.Get(); }
  DetectionRadius* detection() const { return detection_.Get(); }
  AlertRadius* alertRadius() const { return alertRadius_.Get(); }
  engine::Transform& xform() const { return transform(); }
  engine::Transform* target() const { return target_.Get(); }
  void SetTarget(engine::Transform* t) { target_ = t; }

  // Calls `action` later on the game clock, only if this life is still the same then.
  void CallLaterThisLife(Action action, float delay);

  // The single-attacker token: the one enemy allowed to start an attack.
  static ZombieAI* Attacker;
  // The strafe side and strength all strafing enemies share.
  static float strafeMagnitude;
  // Static like the value it belongs to: one call concerns all strafing enemies together, so it
  // must not be treated as a step that each enemy performs for itself.
  static void AlterStrafe();
  static constexpr float rageAnimationChance = 0.5f;
  static constexpr int numberOfFramesToApplyImpactForce = 2;
  static constexpr float loSCheckInterval = 1.0f;

  // --- Settings of the kind (template) ---
  Gender gender = Gender::Any;
  bool randomizeMaterial = true;
  std::string randomLootDrop;
  EnemyType zombieType = EnemyType::Walker;
  engine::Ref<engine::Renderer> sRenderer;
  int maxHealth = 100;
  float stunThreshold = 100.0f;
  float regenerateSpeed = 1.0f;
  float composureSpeed = 0.5f;
  float stunResistance = 0.0f;
  float attackRate = 3.5f;
  float chargeDistanceRatio = 1.3f;
  float attackAttemptDuration = 1.0f;
  vorlane::Attack defaultAttack;
  std::vector<vorlane::Attack> specialAttacks;
  std::vector<vorlane::Attack> crawlingAttacks;
  float mass = 1.0f;
  float maxSpeedWalk = 0.5f;
  float maxSpeedRun = 2.0f;
  float crawlSpeedRatio = 0.4f;
  float maxForce = 15.0f;
  float turningSpeed = 5.0f;
  float alertRange = 3.5f;
  float sightRange = 4.0f;
  bool pathInOrder = false;
  int pathIndex = 0;
  float seekInterval = 0.1f;
  float seekStrength = 1.0f;
  float fleeStregnth = 1.0f;
  float wanderInterval = 0.1f;
  float wanderStrength = 1.0f;
  float avoidanceStrength = 1.0f;
  bool addPathingJitter = false;
  float forwardJitter = 0.2f;
  float sideJitter = 0.2f;
  float maxPathDeviation = 0.5f;
  float maxSpeedDeviation = 0.5f;
  float pathingUpdateInterval = 0.1f;
  float pickNextWaypointDist = 2.0f;
  float endReachedDistance = 0.2f;
  bool closestOnPathCheck = true;
  float minMoveScale = 0.05f;
  float arriveDistance = 0.5f;
  float arriveStrength = 1.0f;
  float repathRate = 8.0f;
  float reactionRate = 0.5f;
  // Layer names as text. The members with the same names and a trailing underscore hold the 32-bit
  // masks, so a change to these lists has no effect on sight until the masks are built again.
  std::vector<std::string> sightMaskDefault;
  std::vector<std::string> sightMaskCrawler;
  std::string defaultLayerName = "EnemyRigidbody";
  std::string crawlerLayerName = "EnemyCrawlerRigidbody";
  float aggroRange = 4.0f;
  float aggroRangeLaying = 1.0f;
  float fieldOfView = 40.0f;
  float randomSoundRate = 10.0f;
  float soundInterval = 5.0f;
  float fleeTime = 3.0f;
  float fleeTimeVariance = 3.0f;
  float fleeDisableTime = 3.0f;
  float fleeDisableTimeVariance = 3.0f;
  float phaseFrequency = 0.5f;
  float phase = 1.0f;
  float phaseXMagnitude = 1.0f;
  float phaseZMagnitude = 1.0f;
  float offXphase = 1.0f;
  float offZphase = 1.0f;
  bool connectFrequency = false;
  bool allowCrawl = true;
  // Listed with the settings, yet it can change during a life. templateUseSimpleAttack_ keeps the
  // value to go back to, so a reused enemy does not inherit the attack style of its last life.
  bool useSimpleAttack = false;
  bool canPlaySound = true;

  // Derived at creation.
  float wanderJitter = 0.0f;
  float wanderDistance = 0.0f;
  float pathingJitterDistance = 0.0f;

  // --- Set by the spawn manager for each life ---
  SpawnEntry* entry = nullptr;
  // A plain pointer that owns nothing and starts null. It has to be replaced or cleared for each
  // life, or a reused enemy would keep the section of its previous one.
  PathSection* pathSection = nullptr;
  IdleState defaultIdle = IdleState::Upright;

  // --- Run-time state ---
  AIState state = AIState::Disabled;
  AIState startingState = AIState::Disabled;
  bool isDead = false;
  // Starts as a unit vector along z rather than zero, because a zero vector has no direction and
  // could not be normalised or turned toward.
  engine::Vec3 heading{0.0f, 0.0f, 1.0f};
  float movementPenalty = 0.0f;
  bool playingRandomSounds = false;
  engine::Vec3 targetPosition{0.0f};
  engine::Vec3 initialPosition{0.0f};
  // Empty until something assigns it. Calling an empty std::function throws
  // std::bad_function_call, so it has to be tested before it is run.
  Action onPathComplete;

 protected:
  // The distance cache; negative: not measured this step.
  float playerDistance_ = -1.0f;

 private:
  // Holds a member-function pointer rather than a std::function because two such pointers can be
  // compared, which is what finding one entry to remove needs. Use non-virtual methods: equality
  // between pointers to virtual member functions is unspecified.
  struct Behaviour {
    void (ZombieAI::*fn)();
  };
  void AddMovementDelegate(void (ZombieAI::*fn)());
  void RemoveMovementDelegate(void (ZombieAI::*fn)());
  void ClearMovementDelegates() { movementDelegates_.clear(); }
  void AssignMovementDelegate(void (ZombieAI::*fn)());
  // A behaviour may itself add, remove or clear entries. That changes the vector being walked and
  // can invalidate its iterators and references, so none may be relied on across a call.
  void RunMovementDelegates();

  // The body's health and targetable part (the damage model's side).
  void HealthCreated();
  void HealthStarted();
  void SetTargetActive(bool on);
  void HitPlayer(float power, engine::Vec3 force, const StatusEffect* effect);
  void OnPlayerContact();
  void RemoveStun();
  void HealthCleared();
  engine::Vec3 TargetPoint() const;
  bool DecapInjury() const;
  bool Traces() const;

  void StartIdle();
  void StartPath();
  void StartWander();
  void Rage();
  void DelayAttackState();
  void InitAttackState();
  void Die();
  void ResetDetection();
  void CheckPathForAttack();
  void OnPathChecked(const std::shared_ptr<engine::Path>& path);
  // The callback decides what a finished path is used for. OnPathReturned, OnPathToTarget and
  // OnPathChecked share the signature it expects, so one request method can serve them all.
  void RequestPath(engine::Vec3 dest, void (ZombieAI::*callback)(const std::shared_ptr<engine::Path>&));
  void ClearPathCallback();
  // The shared_ptr alone keeps the path object alive. The claim is tracked apart from it in
  // pathClaimed_, so path_ being set does not prove that a claim is open.
  void ClaimPath(const std::shared_ptr<engine::Path>& path);
  void ReleasePath();
  void FindClosestWaypoint();
  engine::Vec3 VelocityAlongPath(float& m);
  engine::Vec3 DirectionAlongPath();
  engine::Vec3 NearestOnGraph(engine::Vec3 p) const;
  void ApplyImpactPush();
  void MakeCrawler();
  void FallToCrawlCallback();
  void LeaveDeathMark();
  void MoveToTarget(engine::Vec3 goal);
  void StartSimpleAttack();
  void PlayEnemySound(EnemySoundType type);
  void StartSoundCooldown();
  void StartRandomSounds();
  void DetectionEnable(bool on);
  engine::Vec3 Forward() const;
  engine::Vec3 Position() const;
  float FixedStep() const;
  float GameTime() const;
  float Random01();
  float RandomRange(float a, float b);
  bool DriverStunned() const;
  bool DriverKnockedDown() const;
  static bool PathFailed(const std::shared_ptr<engine::Path>& path);
  // While an area loads, the spawn manager holds every enemy.
  static bool Held();

  engine::Routine MakeRandomSound();
  engine::Routine SoundCooldown();
  engine::Routine DelayedSound(EnemySoundType type, float delay);
  engine::Routine FadeAndDespawn();
  engine::Routine PausePatrol();
  engine::Routine FollowPath();
  // A routine goes on after the call that started it has returned. Like the other routines here it
  // takes its arguments by value, since a reference to a caller's local would dangle by then.
  engine::Routine RunSimpleSeek(engine::Vec3 destination, float overshootAmount, Action callback);
  engine::Routine ReachWatch(Action early);
  engine::Routine SimpleAttackWatch();
  engine::Routine StrikeRoutine();
  engine::Routine Recovery();
  engine::Routine AttackCooldown(float percent, bool chooseAttack);
  engine::Routine PhaseDrift();
  engine::Routine Spit();

  engine::Ref<engine::Animator> animator_;
  engine::Ref<AIAnim> animController_;
  engine::Ref<engine::Rigidbody> rigid_;
  engine::Ref<engine::Seeker> seeker_;
  engine::Ref<DetectionRadius> detection_;
  engine::Ref<AlertRadius> alertRadius_;
  engine::Ref<engine::Transform> target_;
  std::vector<Behaviour> movementDelegates_;
  bool disabled_ = false;
  bool targetable_ = true;
  bool isActive_ = false;
  bool move_ = false;
  bool canMove_ = true;
  bool canRotate_ = true;
  bool crawling_ = false;
  bool vulnerable_ = false;
  bool attackInProgress_ = false;
  bool grabInProgress_ = false;
  bool lungeInProgress_ = false;
  bool canAttack_ = false;
  bool inAttackRange_ = false;
  bool seeking_ = false;
  bool fleeing_ = false;
  bool allowFlee_ = true;
  bool delayingSeek_ = false;
  bool findingTarget_ = false;
  bool runningAttackCooldown_ = false;
  bool hitHard_ = false;
  bool juiced_ = false;
  int juicedDamage_ = 0;
  bool behindPlayer_ = false;
  bool colliding_ = false;
  bool facingInRightDirection_ = true;
  bool closeToTarget_ = false;
  bool applyJitter_ = false;
  bool useStrafe_ = false;
  bool useCircularForce_ = false;
  bool strafeBehindTarget_ = false;
  // The template's attack style and strafing; a collapse changes them for one life only.
  bool templateUseSimpleAttack_ = false;
  bool templateUseStrafe_ = false;
  engine::Vec3 steeringForce_{0.0f};
  engine::Vec3 velocity_{0.0f};
  float speed_ = 0.0f;
  engine::Vec3 lastPosition_{0.0f};
  float maxSpeed_ = 0.5f;
  engine::Vec3 collisionNormal_{0.0f};
  engine::Vec3 noiseVector_{0.0f};
  engine::Vec3 pathingVelocity_{0.0f};
  float pathingVelocityTimer_ = 0.0f;
  // This and the next two default to the same numbers as maxSpeedWalk, maxSpeedRun and
  // turningSpeed: 0.5, 2.0 and 5.0. Keeping them apart lets enemies of one kind differ without
  // altering the kind's settings.
  float randomizedMaxWalkSpeed_ = 0.5f;
  float randomizedMaxRunSpeed_ = 2.0f;
  float randomizedTurningSpeed_ = 5.0f;
  // The default is one over the default run speed: 1 / 2.0 = 0.5. Multiplying a speed of 1.0 by it
  // gives 0.5, half of full running. It must follow any change of run speed, and a run speed of
  // zero has no inverse.
  float runSpeedInverse_ = 0.5f;
  float turnSpeed_ = 5.0f;
  // The square of arriveDistance, 0.5 * 0.5 = 0.25, so a squared distance can be compared without
  // a square root. At 0.4 away, 0.16 is inside; at 0.6, 0.36 is outside. It has to be recomputed
  // when arriveDistance changes.
  float arriveDistSqr_ = 0.25f;
  // Also a squared value, to be compared only with squared distances. The default matches the 1.0
  // in desiredDistanceFromPrey_, and the two have to change together.
  float desiredDistanceMaxSqrd_ = 1.0f;
  float attackTimer_ = 0.0f;
  float seekTimer_ = 0.0f;
  float loSTimer_ = 0.0f;
  float fleeTimer_ = 0.0f;
  float wanderUpdateTimer_ = 0.0f;
  float lastAttackTime_ = 0.0f;
  // Does not own the attack and starts null, so test it before use. If it points into
  // specialAttacks or crawlingAttacks, growing or replacing that vector leaves it dangling; choose
  // again after changing the lists.
  vorlane::Attack* currentAttack_ = nullptr;
  engine::Vec2 desiredDistanceFromPrey_{0.5f, 1.0f};
  engine::Vec3 impactForce_{0.0f};
  int impactFrames_ = 0;
  int invTotalImpactFrames_ = 0;
  // All 32 bits are set, so no layer is excluded until a narrower mask is assigned. The two masks
  // below keep the standing and crawling versions ready to be copied in.
  std::uint32_t sightMask_ = 0xFFFFFFFFu;
  std::uint32_t sightMaskDefault_ = 0xFFFFFFFFu;
  std::uint32_t sightMaskCrawler_ = 0xFFFFFFFFu;
  std::shared_ptr<engine::Path> path_;
  bool pathClaimed_ = false;
  int currentWaypoint_ = 0;
  // Tells one life of the same pooled object from the next, which its address cannot do. A call
  // scheduled in life 7 that comes due in life 8 finds a different number and must do nothing. For
  // that to hold, a number must not be used again.
  std::uint64_t life_ = 0;
  // Kept beside the listener number because that number means something only to the graph that
  // issued it. Both are needed to stop listening.
  engine::Ref<engine::NavGraph> rescanGraph_;
  int rescanListener_ = 0;
};

}  // namespace vorlane

// Placed outside the namespace, so the enum needs its full name. Each pair must match the number
// in the enum declaration, or text and value would disagree.
VORLANE_ENUM_NAMES(vorlane::ZombieAI::Gender, {"Male", 0}, {"Female", 1}, {"Any", 2})
