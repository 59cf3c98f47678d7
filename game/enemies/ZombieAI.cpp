/*
 * The core of an enemy's brain: its pooled lives, its state changes, the work of a physics step,
 * its sounds and the way from noticing the player to attacking. Awake rolls the per-instance
 * values once, and Init then begins each life. SetState swaps the movement behaviours that
 * RunUpdate calls, and ApplyForces steers and turns the body. Callbacks delayed through
 * CallLaterThisLife check a life counter, so one queued in an earlier life does nothing. The
 * attacker and the strafe strength are shared by all enemies.
 */
#include "game/enemies/ZombieAI.h"

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/SpawnEntry.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ZombieAI)

ZombieAI* ZombieAI::Attacker = nullptr;
float ZombieAI::strafeMagnitude = 0.0f;

namespace {
// Turns (and the hard turn of a heavy blow) are set as angular velocity, numerically equal to
// the turn limit; an enemy body may spin at least this fast.
constexpr float kEnemyMaxAngularVelocity = 40.0f;
// The closed-door tag of the navigation graph.
constexpr int kClosedDoorTag = 2;

// Sets one bit per named layer, so layers 3 and 8 give 0x108. An empty list means the default
// raycast layers, but a list of unknown names gives 0, which matches no layer.
std::uint32_t MaskOfNames(const std::vector<std::string>& names) {
  if (names.empty()) return engine::Physics::DefaultRaycastLayers;
  std::uint32_t m = 0;
  for (const std::string& n : names) {
    const int layer = engine::LayerMask::NameToLayer(n);
    // An unknown name comes back negative and is skipped, because shifting by it would be
    // undefined.
    if (layer >= 0) m |= 1u << static_cast<unsigned>(layer);
  }
  return m;
}
}  // namespace

// The strings are the data's keys and not always the member's name ("_pathIndex" fills pathIndex),
// so a member can be renamed freely but a key cannot.
void ZombieAI::Read(engine::Fields& f) {
  f.field("gender", gender)
      .field("randomizeMaterial", randomizeMaterial)
      .field("randomLootDrop", randomLootDrop)
      .field("zombieType", zombieType)
      .ref("sRenderer", sRenderer)
      .field("maxHealth", maxHealth)
      .field("stunThreshold", stunThreshold)
      .field("regenerateSpeed", regenerateSpeed)
      .field("composureSpeed", composureSpeed)
      .field("stunResistance", stunResistance)
      .field("attackRate", attackRate)
      .field("chargeDistanceRatio", chargeDistanceRatio)
      .field("attackAttemptDuration", attackAttemptDuration)
      .field("defaultAttack", defaultAttack)
      .field("specialAttacks", specialAttacks)
      .field("crawlingAttacks", crawlingAttacks)
      .field("mass", mass)
      .field("maxSpeedWalk", maxSpeedWalk)
      .field("maxSpeedRun", maxSpeedRun)
      .field("crawlSpeedRatio", crawlSpeedRatio)
      .field("maxForce", maxForce)
      .field("turningSpeed", turningSpeed)
      .field("canMove", canMove_)
      .ref("detection", detection_)
      .ref("alertRadius", alertRadius_)
      .field("alertRange", alertRange)
      .field("sightRange", sightRange)
      .field("pathInOrder", pathInOrder)
      .field("_pathIndex", pathIndex)
      .field("seekInterval", seekInterval)
      .field("seekStrength", seekStrength)
      .field("fleeStregnth", fleeStregnth)
      .field("wanderInterval", wanderInterval)
      .field("wanderStrength", wanderStrength)
      .field("avoidanceStrength", avoidanceStrength)
      .field("addPathingJitter", addPathingJitter)
      .field("forwardJitter", forwardJitter)
      .field("sideJitter", sideJitter)
      .field("maxPathDeviation", maxPathDeviation)
      .field("maxSpeedDeviation", maxSpeedDeviation)
      .field("pathingUpdateInterval", pathingUpdateInterval)
      .field("pickNextWaypointDist", pickNextWaypointDist)
      .field("endReachedDistance", endReachedDistance)
      .field("closestOnPathCheck", closestOnPathCheck)
      .field("minMoveScale", minMoveScale)
      .field("arriveDistance", arriveDistance)
      .field("arriveStrength", arriveStrength)
      .field("repathRate", repathRate)
      .field("reactionRate", reactionRate)
      .field("sightMaskDefault", sightMaskDefault)
      .field("sightMaskCrawler", sightMaskCrawler)
      .field("defaultLayerName", defaultLayerName)
      .field("crawlerLayerName", crawlerLayerName)
      .field("aggroRange", aggroRange)
      .field("aggroRangeLaying", aggroRangeLaying)
      .field("fieldOfView", fieldOfView)
      .field("randomSoundRate", randomSoundRate)
      .field("soundInterval", soundInterval)
      .field("fleeTime", fleeTime)
      .field("fleeTimeVariance", fleeTimeVariance)
      .field("fleeDisableTime", fleeDisableTime)
      .field("fleeDisableTimeVariance", fleeDisableTimeVariance)
      .field("phaseFrequency", phaseFrequency)
      .field("phase", phase)
      .field("phaseXMagnitude", phaseXMagnitude)
      .field("phaseZMagnitude", phaseZMagnitude)
      .field("offXphase", offXphase)
      .field("offZphase", offZphase)
      .field("connectFrequency", connectFrequency)
      .field("_allowCrawl", allowCrawl)
      .field("_useSimpleAttack", useSimpleAttack)
      .field("canPlaySound", canPlaySound);
}

void ZombieAI::Awake() {
  engine::GameObject& go = gameObject();
  animator_ = go.GetComponent<engine::Animator>();
  animController_ = go.GetComponent<AIAnim>();
  rigid_ = go.GetComponent<engine::Rigidbody>();
  if (!sRenderer) sRenderer = GetComponentInChildren<engine::Renderer>(true);
  if (!detection_) detection_ = GetComponentInChildren<DetectionRadius>(true);
  if (!alertRadius_) alertRadius_ = GetComponentInChildren<AlertRadius>(true);
  if (engine::Rigidbody* rb = rigid_.Get()) {
    rb->mass = mass;
    // The limit is only ever raised here; a body already allowed to spin faster keeps its own.
    if (rb->maxAngularVelocity() < kEnemyMaxAngularVelocity)
      rb->SetMaxAngularVelocity(kEnemyMaxAngularVelocity);
  }
  engine::Random& r = world().random();
  // Rolled once per instance, not per life, so a pooled enemy keeps its pace: a maxSpeedWalk of 2
  // gives a walk between 1.5 and 2.
  randomizedMaxWalkSpeed_ = maxSpeedWalk * r.Range(0.75f, 1.0f);
  randomizedMaxRunSpeed_ = maxSpeedRun * r.Range(0.75f, 1.0f);
  randomizedTurningSpeed_ = turningSpeed * r.Range(0.75f, 1.0f);
  turnSpeed_ = randomizedTurningSpeed_;
  // These members are scaled in place, so running Awake a second time would compound the factors.
  avoidanceStrength *= r.Range(0.75f, 1.25f);
  phaseXMagnitude *= r.Range(0.75f, 1.25f);
  phaseZMagnitude *= r.Range(0.75f, 1.25f);
  phaseFrequency *= r.Range(0.75f, 1.25f);
  wanderInterval *= r.Range(0.75f, 1.25f);
  // Taken from the interval just scaled above, so the order matters: an interval of 2 gives a
  // jitter from 0.4 to 1.
  wanderJitter = r.Range(0.2f * wanderInterval, 0.5f * wanderInterval);
  wanderDistance = r.Range(0.4f, 0.8f);
  if (addPathingJitter) pathingJitterDistance = r.Range(1.0f, 2.0f);
  arriveDistSqr_ = arriveDistance * arriveDistance;
  // A run speed of zero gives 0 here instead of a division by zero.
  runSpeedInverse_ = randomizedMaxRunSpeed_ > 0.0f ? 1.0f / randomizedMaxRunSpeed_ : 0.0f;
  if (AlertRadius* a = alertRadius_.Get()) a->range = alertRange;
  // Init restores the live flags from these template copies, since a life can change them: one
  // begun on the stomach turns useSimpleAttack off.
  templateUseStrafe_ = useStrafe_ =
      zombieType == EnemyType::Circler || zombieType == EnemyType::Ghoul;
  templateUseSimpleAttack_ = useSimpleAttack;
  if (AIAnim* d = animController_.Get()) d->useSlowCrawl = zombieType != EnemyType::Circler;
  // For a ghoul this overrides the allowCrawl value read from the data.
  if (zombieType == EnemyType::Ghoul) {
    useCircularForce_ = true;
    allowCrawl = false;
    strafeBehindTarget_ = true;
  }
  defaultAttack.Init();
  for (vorlane::Attack& a : specialAttacks) a.Init();
  for (vorlane::Attack& a : crawlingAttacks) a.Init();
  // Ratios below 1 are moved up by one, so 0.5 and 1.5 both end as 1.5.
  if (chargeDistanceRatio < 1.0f) chargeDistanceRatio += 1.0f;
  sightMaskDefault_ = MaskOfNames(sightMaskDefault);
  // Without a crawler list a crawler sees by the upright mask, not by the default layers that
  // MaskOfNames gives for an empty list.
  sightMaskCrawler_ = sightMaskCrawler.empty() ? sightMaskDefault_ : MaskOfNames(sightMaskCrawler);
  sightMask_ = sightMaskDefault_;
  currentAttack_ = &defaultAttack;
  HealthCreated();
  // The agent is needed by the first life, which starts before the first frame.
  OnBeforeFirstFrame();
}

void ZombieAI::Start() { OnBeforeFirstFrame(); }

// Called from both Awake and Start; the second call changes nothing, because the seeker is looked
// up only while unset and the tag gets the same value. It bars the seeker from paths through
// closed doors.
void ZombieAI::OnBeforeFirstFrame() {
  if (!seeker_) seeker_ = gameObject().GetComponent<engine::Seeker>();
  if (engine::Seeker* s = seeker_.Get()) s->SetTraversable(kClosedDoorTag, false);
}

// This only switches the objects on; the life itself begins with Init.
void ZombieAI::OnSpawned() {
  gameObject().SetActive(true);
  SetTargetActive(true);
}

void ZombieAI::OnDespawned() {
  Disable();
  // A stunned enemy sent back to the pool must not bring its marker back on its next spawn.
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

void ZombieAI::OnDestroy() {
  // The static pointer must not outlive the enemy it names, so it is cleared before the teardown
  // check can return.
  if (Attacker == this) Attacker = nullptr;
  if (world().tearingDown()) return;
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

bool ZombieAI::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Static, so the table is built on the first message and then shared by all enemies.
  static const auto table = engine::MessageTable<ZombieAI>()
                                .On("OnFootstep", &ZombieAI::OnFootstep)
                                .On("OnDeathAnimationEnd", &ZombieAI::OnDeathAnimationEnd)
                                .On("PerformActionCallback", &ZombieAI::PerformActionCallback);
  return table.Dispatch(*this, name, arg);
}

// ---------------------------------------------------------------------------------------------
// A life

void ZombieAI::Init(AIState initState) {
  // Counting up first makes callbacks still queued from an earlier life drop out when they compare
  // their number.
  ++life_;
  // Detection stays off during the reset; the idle, pathing and wandering states switch it on
  // again.
  DetectionEnable(false);
  // This reads useStrafe_ while it still holds the last life's value, so it must come before the
  // restore below.
  if (useStrafe_)
    if (AIAnim* d = animController_.Get()) d->SetCircling(0.0f);
  // The previous life's attack style and strafing come back with the template's values.
  useSimpleAttack = templateUseSimpleAttack_;
  useStrafe_ = templateUseStrafe_;
  SetCanRotate(false);
  SetTargetable(true);
  // The pool reuses the object without constructing it again, so each flag that a fight may have
  // left set has to be cleared by hand.
  isDead = false;
  disabled_ = false;
  vulnerable_ = grabInProgress_ = lungeInProgress_ = attackInProgress_ = false;
  delayingSeek_ = findingTarget_ = runningAttackCooldown_ = juiced_ = fleeing_ = false;
  hitHard_ = seeking_ = inAttackRange_ = canAttack_ = colliding_ = false;
  juicedDamage_ = 0;
  impactFrames_ = 0;
  canMove_ = true;
  facingInRightDirection_ = true;
  canPlaySound = true;
  playingRandomSounds = false;
  movementPenalty = 0.0f;
  onPathComplete = nullptr;
  ClearMovementDelegates();
  ReleasePath();
  // With a fleeTime of 10 and a variance of 4 the timer starts between 10 and 14.
  if (zombieType == EnemyType::Ghoul) {
    allowFlee_ = true;
    fleeTimer_ = fleeTime + Random01() * fleeTimeVariance;
  }
  startingState = initState;
  maxSpeed_ = randomizedMaxWalkSpeed_;
  // The listener of an earlier life comes off before a new one is added, so a rescan calls this
  // enemy once even if Init runs twice without a Disable between.
  if (engine::NavGraph* g = engine::NavGraph::Active(world())) {
    if (rescanGraph_ && rescanListener_) rescanGraph_->OnPostScan.Remove(rescanListener_);
    rescanGraph_ = g;
    rescanListener_ = g->OnPostScan.Add([this](engine::NavGraph&) { OnRescan(); }, this);
  }
  AIAnim* d = animController_.Get();
  // The waiting pose counts only for these two starts. An enemy on its stomach begins as a crawler
  // without the simple attack; the other starts are upright.
  if (initState == AIState::Attacking || initState == AIState::Idle) {
    if (defaultIdle == IdleState::OnStomach) {
      SetCrawling(true);
      useSimpleAttack = false;
    } else {
      SetCrawling(false);
    }
    if (d) d->SetStartingState(defaultIdle);
    SetTargetable(defaultIdle != IdleState::InGround);
  } else {
    SetTargetable(true);
    SetCrawling(false);
  }
  target_ = PlayerManager::playerTransform();
  HealthStarted();
  if (d) {
    d->Init();
    // A buried enemy stays without physics until it has broken out.
    if ((initState == AIState::Attacking || initState == AIState::Idle) &&
        defaultIdle == IdleState::InGround)
      d->ActivatePhysics(false);
  }
  // A pooled instance must not keep the state of its last life: it starts as a new one.
  state = AIState::Disabled;
  // Any state but Attacking is entered directly. A buried attacker passes through Idle, so that
  // SetToAttack finds the idle pose it has to break out of. Any other attacker is still Disabled
  // here, which SetToAttack treats as a reason to attack at once.
  if (initState != AIState::Attacking) {
    ResetDetection();
    SetState(initState);
  } else if (defaultIdle == IdleState::InGround) {
    SetState(AIState::Idle);
    CallLaterThisLife([this] { SetToAttack(); }, 0.0f);
  } else {
    SetToAttack();
  }
  // Setting the last position too keeps the first step from measuring a huge speed from where the
  // previous life ended.
  initialPosition = lastPosition_ = Position();
  // Only the heading is kept; pitch and roll left over from before are dropped.
  transform().SetRotation(engine::Euler(0.0f, transform().eulerAngles().y, 0.0f));
}

// Runs the action after the delay only if the enemy is alive and still in the same life. The
// number is copied when queued: an action from life 3 is dropped once Init or Disable has raised
// the counter to 4.
void ZombieAI::CallLaterThisLife(Action action, float delay) {
  const std::uint64_t life = life_;
  Manager::CallLater(
      *this,
      [this, life, action = std::move(action)] {
        if (life != life_ || isDead) return;
        action();
      },
      delay);
}

// Measures the velocity from the distance really covered, then lets the movement behaviours run.
// An enemy that cannot move has its steering zeroed and its heading set to where it faces, so no
// earlier steering or turn carries over.
void ZombieAI::RunUpdate() {
  AIAnim* d = animController_.Get();
  if (canMove_) {
    // A negative value marks the distance as not yet measured; PlayerDistance fills it in on first
    // use.
    playerDistance_ = -1.0f;
    const float dt = FixedStep();
    const engine::Vec3 p = Position();
    // Moving 0.04 in a step of 0.02 s gives a speed of 2; a step of zero length gives no velocity
    // rather than a division by zero.
    velocity_ = dt > 0.0f ? (p - lastPosition_) / dt : engine::vec3::zero;
    speed_ = engine::Magnitude(velocity_);
    lastPosition_ = p;
    if (move_) {
      RunMovementDelegates();
    } else {
      steeringForce_ = engine::vec3::zero;
      // A standing enemy's body is stopped at every step so that it does not drift. The impact
      // push comes later, so this stop does not wipe it out.
      if (engine::Rigidbody* rb = rigid_.Get()) rb->SetVelocity(engine::vec3::zero);
    }
    if (d) d->SetTurning(!facingInRightDirection_);
    if (impactFrames_ > 0 && !isDead) ApplyImpactPush();
  } else {
    steeringForce_ = engine::vec3::zero;
    heading = Forward();
    // Only a stunned body is stopped here; one that cannot move for another reason keeps its
    // velocity.
    if (d && d->stunned())
      if (engine::Rigidbody* rb = rigid_.Get()) rb->SetVelocity(engine::vec3::zero);
    speed_ = 0.0f;
    if (d) d->SetTurning(false);
    // Unlike the push in the branch above, this one also acts on a dead enemy.
    if (impactFrames_ > 0) ApplyImpactPush();
  }
}

// Turning goes on even while movement is off. The contact flag is cleared last, after steering and
// turning have had their chance to read it.
void ZombieAI::ApplyForces() {
  if (canMove_) ApplySteeringForce();
  RotateTowardHeading();
  colliding_ = false;
}

// Each change first takes down the old state's behaviours, path and random sounds, and the entry
// method then builds the new state on that clean base.
void ZombieAI::SetState(AIState newState) {
  ClearMovementDelegates();
  move_ = false;
  ReleasePath();
  canPlaySound = true;
  playingRandomSounds = false;
  // With its flag just cleared, a loop left running would be joined by a second one at the next
  // StartRandomSounds.
  StopRoutine("MakeRandomSound");
  switch (newState) {
    case AIState::Disabled: StartRoutine(FadeAndDespawn(), "FadeAndDespawn"); break;
    case AIState::Idle: StartIdle(); break;
    case AIState::Pathing: StartPath(); break;
    case AIState::Wandering: StartWander(); break;
    case AIState::Attacking: StartAttack(); break;
    case AIState::Dead: Die(); break;
    // Alert, Seeking and SeekAndAttack have no entry work and get only the teardown above.
    default: break;
  }
  // Written after the entry method, which therefore still sees the old state; a SetState nested
  // inside an entry method would have its state overwritten here.
  state = newState;
  if (AIAnim* d = animController_.Get()) d->Set(newState);
}

// Leaves move_ false, as SetState set it, so RunUpdate holds the waiting enemy still.
void ZombieAI::StartIdle() {
  DetectionEnable(true);
  if (defaultIdle != IdleState::InGround) StartRandomSounds();
}

void ZombieAI::StartPath() {
  DetectionEnable(true);
  SetCanRotate(false);
  world().log().Info("$N- START PATH!");
  StartRandomSounds();
  ChooseNewPath();
  // Path is only registered here: RunUpdate calls it while move_ is true, and SetState has just
  // cleared that flag.
  AddMovementDelegate(&ZombieAI::Path);
}

void ZombieAI::StartWander() {
  DetectionEnable(true);
  StartRandomSounds();
  move_ = true;
  wanderUpdateTimer_ = wanderInterval;
  AddMovementDelegate(&ZombieAI::WanderUpdate);
}

// Only an enemy waiting in a lying, kneeling or buried pose takes the slower way through Alert; an
// upright or walking one attacks at once.
void ZombieAI::SetToAttack() {
  if (state == AIState::Idle && defaultIdle != IdleState::Upright) SetToAttack(false);
  else SetToAttack(true);
}

// Turns a living enemy on the player once: in Alert or Attacking a further call does nothing, so
// repeated sightings do not restart the wake-up. The slower way ends the idle pose, may rage, and
// waits a reaction time before the attack.
void ZombieAI::SetToAttack(bool attackImmediately) {
  if (isDead) return;
  if (state == AIState::Alert || state == AIState::Attacking) return;
  DetectionEnable(false);
  // The state has not changed yet, so the random sounds of a waiting enemy are started again here
  // and go on through the alert.
  StopAllBrainRoutines();
  ClearPathCallback();
  move_ = false;
  if (attackImmediately) {
    world().log().Info("Init Attack State Immediately!!");
    SetState(AIState::Attacking);
    return;
  }
  AIAnim* d = animController_.Get();
  if (state == AIState::Idle) {
    if (defaultIdle == IdleState::InGround)
      if (FXManager* fx = Manager::fx()) fx->BreakGround(transform());
    // Crawling is tested first, so even a crawling Screamer skips the rage. A Screamer on its feet
    // always rages, and the others roll against rageAnimationChance.
    bool rage = false;
    if (crawling_) rage = false;
    else if (zombieType == EnemyType::Screamer) rage = true;
    else rage = Random01() < rageAnimationChance;
    // The choice is made now but carried out when the idle pose has ended, or at once without an
    // animation controller.
    Action onIdleEnd = rage ? Action([this] { Rage(); }) : Action([this] { DelayAttackState(); });
    if (d) d->EndIdle(std::move(onIdleEnd));
    else onIdleEnd();
  } else {
    Rage();
  }
  // Assigned directly, because SetState would stop the random sounds and pass Alert on to the
  // animation controller. InitAttackState goes ahead only if it finds this value.
  state = AIState::Alert;
}

void ZombieAI::Rage() {
  // Rage may be called at the end of the idle animation, and the enemy can have died since that
  // was arranged.
  if (isDead) return;
  AIAnim* d = animController_.Get();
  // A knocked-down or stunned enemy must not begin turning toward the player.
  if (!(d && (d->knockedDown() || d->stunned()))) SetCanRotate(true);
  StartRoutine(DelayedSound(EnemySoundType::Rage, 0.5f), "DelayedSound");
  if (d) d->Rage([this] { DelayAttackState(); });
  else DelayAttackState();
  if (AlertRadius* a = alertRadius_.Get()) a->AlertSpotted(target_.Get());
}

void ZombieAI::DelayAttackState() {
  // A reactionRate of 1 gives a delay between 0.75 and 1.25, so enemies alerted together do not
  // all attack at the same moment.
  CallLaterThisLife([this] { InitAttackState(); }, reactionRate * RandomRange(0.75f, 1.25f));
}

void ZombieAI::InitAttackState() {
  // Only the turn to attack that is still under way: contact may have started the fight first.
  if (state != AIState::Alert) return;
  SetState(AIState::Attacking);
}

void ZombieAI::OnAlert() {
  // An enemy placed in a scene that the spawn manager never started does not think.
  if (disabled_ || isDead || life_ == 0) return;
  // During a hold the notice is dropped, not queued; OnHoldReleased makes the detection sphere
  // report again afterwards.
  if (Held()) return;
  CheckPathForAttack();
}

void ZombieAI::OnHoldReleased() {
  if (disabled_ || isDead || life_ == 0) return;
  DetectionRadius* d = detection_.Get();
  engine::SphereCollider* s = d ? d->detectionCollider.Get() : nullptr;
  // A sphere that is off was switched off on purpose, as SetToAttack does, and must not be
  // switched on here.
  if (!s || !s->isActiveAndEnabled()) return;
  // Switched off and on, the sphere reports what it holds at the next physics step.
  d->Enable(false);
  d->Enable(true);
}

bool ZombieAI::Held() {
  const EnemySpawnManager* m = Manager::enemyList();
  return m && m->holding();
}

// Ends a life before the object rests in the pool. Raising the counter voids delayed callbacks;
// the attacker slot, the path and the graph listener are given up because they would otherwise
// outlast this life.
void ZombieAI::Disable() {
  world().log().Info("$N DISABLING ENEMY ON DESPAWN!!");
  ++life_;
  ClearMovementDelegates();
  ClearPathCallback();
  // Passing false keeps the sound routines from starting again on an enemy that is leaving play.
  StopAllBrainRoutines(false);
  ReleasePath();
  onPathComplete = nullptr;
  if (Attacker == this) Attacker = nullptr;
  // The listener captures this enemy, so it must come off the very graph it was added to; that is
  // why the graph is remembered.
  if (rescanGraph_ && rescanListener_) rescanGraph_->OnPostScan.Remove(rescanListener_);
  rescanGraph_ = nullptr;
  rescanListener_ = 0;
  SetTargetActive(false);
}

void ZombieAI::OnRescan() { world().log().Warning("On Rescan"); }

// ---------------------------------------------------------------------------------------------
// Movement behaviours

void ZombieAI::AddMovementDelegate(void (ZombieAI::*fn)()) {
  // Removing it first keeps a behaviour in the list only once and moves it to the end of the
  // running order.
  RemoveMovementDelegate(fn);
  movementDelegates_.push_back({fn});
}

void ZombieAI::RemoveMovementDelegate(void (ZombieAI::*fn)()) {
  std::erase_if(movementDelegates_, [fn](const Behaviour& b) { return b.fn == fn; });
}

void ZombieAI::AssignMovementDelegate(void (ZombieAI::*fn)()) {
  movementDelegates_.clear();
  movementDelegates_.push_back({fn});
}

void ZombieAI::RunMovementDelegates() {
  // A behaviour may change the set (an attack starting inside the seek); walk by index.
  for (std::size_t i = 0; i < movementDelegates_.size(); ++i) {
    // Copied before the call, because the behaviour may change the vector and so move its storage.
    const auto fn = movementDelegates_[i].fn;
    (this->*fn)();
    // A behaviour that stops the movement ends the round, so the ones after it do not steer a
    // halted enemy.
    if (!move_) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds

void ZombieAI::PlayEnemySound(EnemySoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayEnemySound(zombieType, type, Position());
}

void ZombieAI::StartSoundCooldown() { StartRoutine(SoundCooldown(), "SoundCooldown"); }

// canPlaySound is one gate for hit, rage and attack sounds: each closes it and the cool-down opens
// it after soundInterval. A rage sound soon after a hit is dropped, not delayed.
void ZombieAI::PlayHitSound() {
  if (!canPlaySound) return;
  canPlaySound = false;
  PlayEnemySound(EnemySoundType::Hit);
  StartSoundCooldown();
}

void ZombieAI::PlayRageSound() {
  if (!canPlaySound) return;
  canPlaySound = false;
  PlayEnemySound(EnemySoundType::Rage);
  StartSoundCooldown();
}

// Respects a cool-down that is under way but starts none, so the gate stays open for the next
// sound.
void ZombieAI::PlayRageSoundNoCooldown() {
  if (canPlaySound) PlayEnemySound(EnemySoundType::Rage);
}

void ZombieAI::PlayAttackSound() {
  if (!canPlaySound) return;
  canPlaySound = false;
  PlayEnemySound(EnemySoundType::Attack);
  StartSoundCooldown();
}

engine::Routine ZombieAI::SoundCooldown() {
  co_await engine::WaitForSeconds{soundInterval};
  canPlaySound = true;
}

engine::Routine ZombieAI::DelayedSound(EnemySoundType type, float delay) {
  co_await engine::WaitForSeconds{delay};
  // The gate is not tested after the wait, so this sound plays even during a cool-down and then
  // begins a new one.
  canPlaySound = false;
  PlayEnemySound(type);
  StartSoundCooldown();
}

// The flag keeps repeated calls from starting a second loop. Code that stops the routine must
// clear the flag too, as SetState and StopAllBrainRoutines do.
void ZombieAI::StartRandomSounds() {
  if (playingRandomSounds) return;
  playingRandomSounds = true;
  StartRoutine(MakeRandomSound(), "MakeRandomSound");
}

engine::Routine ZombieAI::MakeRandomSound() {
  while (!isDead) {
    // The wait is rolled anew each round: a randomSoundRate of 8 gives 6 to 10 seconds.
    co_await engine::WaitForSeconds{randomSoundRate * RandomRange(0.75f, 1.25f)};
    if (isDead) break;
    // A turn that falls into a cool-down is skipped, and the next wait begins.
    if (!canPlaySound) continue;
    canPlaySound = false;
    const bool lying = defaultIdle == IdleState::OnBack || defaultIdle == IdleState::OnSide ||
                       defaultIdle == IdleState::OnStomach;
    if (state == AIState::Idle && lying) {
      if (AudioManager* a = Manager::audioManager())
        a->PlayRandomLayingEnemySound(zombieType, Position());
    } else {
      PlayEnemySound(state == AIState::Attacking ? EnemySoundType::Rage : EnemySoundType::Random);
    }
    StartSoundCooldown();
  }
  playingRandomSounds = false;
}

void ZombieAI::StopAllBrainRoutines(bool restartSoundCooldown) {
  StopAllRoutines();
  // What the stop ended must not look as if it still ran: a cool-down nobody ticks would keep
  // the enemy from ever attacking again.
  runningAttackCooldown_ = false;
  delayingSeek_ = false;
  playingRandomSounds = false;
  if (!restartSoundCooldown || isDead || !gameObject().activeInHierarchy()) return;
  // The cool-down that would have reopened the gate was stopped above; without a new one the gated
  // sounds would stay silent.
  if (!canPlaySound) StartSoundCooldown();
  // The random sounds of the state go on (a buried enemy makes none).
  const bool sounding = state == AIState::Pathing || state == AIState::Wandering ||
                        state == AIState::Attacking ||
                        (state == AIState::Idle && defaultIdle != IdleState::InGround);
  if (sounding) StartRandomSounds();
}

void ZombieAI::OnFootstep() {
  // Steps count only while the enemy moves by itself, so one that is merely pushed makes no
  // footsteps.
  if (!move_) return;
  if (DriverStunned() || DriverKnockedDown()) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayZombieFootstepSound(Position(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Properties

float ZombieAI::PlayerDistance() {
  // The stored value serves until RunUpdate resets it to -1, which happens only in steps where the
  // enemy can move.
  if (playerDistance_ >= 0.0f) return playerDistance_;
  engine::Transform* t = target_.Get();
  // Without a target the distance is 0, which reads as touching and not as far away.
  if (!t) return playerDistance_ = 0.0f;
  playerDistance_ = engine::Distance(Position(), t->position());
  return playerDistance_;
}

// An attack's own speed replaces the walking or crawling speed, and the penalty applies to either.
// A maxSpeed_ of 2, a crawl ratio of 0.5 and a penalty of 0.25 give 0.75.
float ZombieAI::maxSpeed() const {
  float s = 0.0f;
  if (attackInProgress_ && currentAttack_) s = currentAttack_->moveSpeed;
  else s = crawling_ ? maxSpeed_ * crawlSpeedRatio : maxSpeed_;
  return s * (1.0f - movementPenalty);
}

const std::string& ZombieAI::id() const { return gameObject().name(); }

const std::string& ZombieAI::spawnId() const {
  // The method returns a reference, so the empty string must outlive the call.
  static const std::string none;
  return entry ? entry->id : none;
}

void ZombieAI::SetDisabled(bool on) {
  disabled_ = on;
  SetTargetable(!on);
}

void ZombieAI::SetCanRotate(bool on) {
  canRotate_ = on;
  // The heading snaps to where the enemy faces, so no unfinished turn is left waiting.
  if (!on) heading = Forward();
}

// Turn speed, animation, sight mask and layer change together here, so crawling_ should not be set
// on its own.
void ZombieAI::SetCrawling(bool on) {
  crawling_ = on;
  // Scaled from the rolled base and not from the current turnSpeed_, so repeated calls do not slow
  // the enemy further.
  turnSpeed_ = on ? randomizedTurningSpeed_ * crawlSpeedRatio : randomizedTurningSpeed_;
  if (AIAnim* d = animController_.Get()) d->SetCrawling(on);
  sightMask_ = on ? sightMaskCrawler_ : sightMaskDefault_;
  const int layer = engine::LayerMask::NameToLayer(on ? crawlerLayerName : defaultLayerName);
  // An unknown layer name leaves the object on its present layer.
  if (layer >= 0) gameObject().SetLayer(layer);
}

engine::Vec3 ZombieAI::targetPos() const {
  engine::Transform* t = target_.Get();
  // Falling back to the enemy's own position makes the offset to a missing target zero.
  return t ? t->position() : Position();
}

void ZombieAI::DetectionEnable(bool on) {
  if (DetectionRadius* d = detection_.Get()) d->Enable(on);
}

// Only an idle start on the back, side or stomach gets the lying range. It goes by startingState
// because Init calls this while state is still Disabled.
void ZombieAI::ResetDetection() {
  DetectionRadius* d = detection_.Get();
  if (!d) return;
  const bool lying = defaultIdle == IdleState::OnBack || defaultIdle == IdleState::OnSide ||
                     defaultIdle == IdleState::OnStomach;
  if (startingState == AIState::Idle && lying) d->SetDetectionRange(aggroRangeLaying, false);
  else d->SetDetectionRange(aggroRange, true);
}

engine::Vec3 ZombieAI::Forward() const { return transform().forward(); }
engine::Vec3 ZombieAI::Position() const { return transform().position(); }
float ZombieAI::FixedStep() const { return world().time().fixedDeltaTime(); }
float ZombieAI::GameTime() const { return world().time().time(); }
float ZombieAI::Random01() { return world().random().value(); }
float ZombieAI::RandomRange(float a, float b) { return world().random().Range(a, b); }
bool ZombieAI::DriverStunned() const {
  const AIAnim* d = animController_.Get();
  return d && d->stunned();
}
bool ZombieAI::DriverKnockedDown() const {
  const AIAnim* d = animController_.Get();
  return d && d->knockedDown();
}

// Rolls the strafe for all enemies at once: one time in ten there is none, otherwise a strength
// from 0.5 to 0.85, with 45 % of all rolls going to each side.
void ZombieAI::AlterStrafe() {
  // A static method has no component to ask for its world, so the current one is used, and without
  // one the old value stays.
  engine::World* w = engine::World::Current();
  if (!w) return;
  engine::Random& r = w->random();
  if (r.value() < 0.1f) {
    strafeMagnitude = 0.0f;
    return;
  }
  strafeMagnitude = r.Range(0.5f, 0.85f);
  if (r.value() < 0.5f) strafeMagnitude = -strafeMagnitude;
}

}  // namespace vorlane
