// The enemy brain's perception and attacks: sight, the alert's path check, the two attack
// styles, the single attacker token, the attack choice, the strikes and the cool-downs.
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"
#include "engine/nav/Path.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

using engine::Vec3;

// The line is flat: it starts 0.2 above the enemy and ends at that same height over the target's x
// and z, so a difference in height doesn't tilt it. Sight needs the reported hit to be the
// target's own transform within sightRange; a cast that hits nothing counts as not seen.
bool ZombieAI::CanSeeTarget() {
  engine::Transform* t = target_.Get();
  if (!t) return false;
  const Vec3 from = Position() + engine::vec3::up * 0.2f;
  const Vec3 tp = t->position();
  const Vec3 to(tp.x, from.y, tp.z);
  engine::RaycastHit hit;
  if (EnemySpawnManager* m = Manager::enemyList()) ++m->sightChecks;
  // Triggers never block the line: the player's own noise and vision spheres sit on it.
  if (!engine::Physics::Linecast(from, to, hit, sightMask_,
                                 engine::QueryTriggerInteraction::Ignore))
    return false;
  return hit.transform() == t && hit.distance <= sightRange;
}

// Half of fieldOfView lies to each side: with 60, the angle must be under 30 degrees. Standing
// exactly on the target leaves no direction to measure, so that counts as facing.
bool ZombieAI::facingTarget() const {
  const Vec3 to = targetPos() - Position();
  if (engine::SqrMagnitude(to) == 0.0f) return true;
  return engine::Angle(Forward(), to) < fieldOfView * 0.5f;
}

// The path is asked for just to learn whether the player can be reached. OnPathChecked doesn't
// claim it, so no walking follows from it.
void ZombieAI::CheckPathForAttack() {
  RequestPath(targetPos(), &ZombieAI::OnPathChecked);
}

void ZombieAI::OnPathChecked(const std::shared_ptr<engine::Path>& path) {
  if (PathFailed(path)) return;
  SetToAttack(false);
}

// Two styles start here. The simple one lets SimpleAttackUpdate launch one approach per cool-down;
// the other runs Seek and has UpdateMovingAttack test for a strike on each step. Both end in
// Attack().
void ZombieAI::StartAttack() {
  StartRandomSounds();
  DetectionEnable(false);
  if (!target_) target_ = PlayerManager::playerTransform();
  if (!DriverStunned()) {
    canRotate_ = true;
    move_ = true;
  }
  maxSpeed_ = randomizedMaxRunSpeed_;
  if (useSimpleAttack) {
    canAttack_ = true;
    ChooseNewAttack();
    AddMovementDelegate(&ZombieAI::SimpleAttackUpdate);
  } else {
    world().log().Info("$N- starting seeking attackk!");
    StartSeek();
    canAttack_ = false;
    // With attackRate 2 this waits about 0.85 to 1.15 seconds. The true makes the cool-down choose
    // an attack, which replaces the default one StartSeek has just set.
    StartAttackCooldown(0.5f, true);
    canRotate_ = true;
    if (zombieType == EnemyType::Ghoul) AlterPhase();
    AddMovementDelegate(&ZombieAI::UpdateMovingAttack);
  }
}

// Runs beside Seek and depends on it: Seek works out inAttackRange_, and RotateTowardHeading works
// out facingInRightDirection_, both of which the strike test reads.
void ZombieAI::UpdateMovingAttack() {
  // The timer stands still during an attack or while movement is off, so a strike isn't broken off
  // by a lost line of sight.
  if (!attackInProgress_ && canMove_ && move_) loSTimer_ -= FixedStep();
  if (loSTimer_ < 0.0f) {
    loSTimer_ = loSCheckInterval;
    const bool see = CanSeeTarget();
    if (seeking_ && !see) {
      StopSeek();
      // Straight seeking gives way to a path when the player is out of sight; the end of that path
      // starts seeking again.
      FindPlayer([this] { StartSeek(); });
      return;
    }
    if (seeking_ && see) {
      engine::Transform* t = target_.Get();
      // For unit vectors, above 0.5 means the two look the same way to within 60 degrees, as they
      // do when the enemy stands behind the player.
      behindPlayer_ = t && engine::Dot(Forward(), t->forward()) > 0.5f;
    } else if (!seeking_ && see && PlayerDistance() < 2.5f) {
      // The player has come into view close by, so the path is dropped early: StartSeek releases
      // it, which also ends FollowPath.
      StartSeek();
      return;
    }
  }
  // The sight test comes last, so the linecast is made just when the cheap flags have all passed.
  if (!fleeing_ && canAttack_ && inAttackRange_ && facingInRightDirection_ && CanSeeTarget()) {
    // Cleared before the token is looked at, so a refused enemy also waits for a cool-down instead
    // of asking again on the next step.
    canAttack_ = false;
    if (!Attacker) {
      Attacker = this;
      inAttackRange_ = false;
      if (currentAttack_ && currentAttack_->type == AttackType::Ranged) {
        // With canRotate_ off, RotateTowardHeading turns to heading instead of following the
        // player during the wait of reactionRate seconds.
        canRotate_ = false;
        CallLaterThisLife([this] { Attack(); }, reactionRate);
      } else {
        Attack();
      }
    } else {
      world().log().Info("$N Already attacker ... Starting 50% Cooldown");
      StartAttackCooldown(0.5f, false);
    }
  }
  if (useCircularForce_ && seeking_ && !attackInProgress_ && !fleeing_ && !colliding_ &&
      (!strafeBehindTarget_ || behindPlayer_))
    AddCircularForce();
}

// Null stands for the default attack. currentAttack_ points at the caller's object, often an
// element of specialAttacks or crawlingAttacks, so those lists must not be resized while it is in
// use.
void ZombieAI::SetCurrentAttack(vorlane::Attack* a) {
  if (!a) a = &defaultAttack;
  currentAttack_ = a;
  a->Reset();
  desiredDistanceFromPrey_ = a->distanceMinMax;
  // RunSimpleSeek compares squared lengths with this. A grab or lunge closes in to 0.5; another
  // attack with a maximum distance of 2 stops at 4, which is 2 squared.
  desiredDistanceMaxSqrd_ = (a->type == AttackType::Grab || a->type == AttackType::Lunging)
                                ? 0.25f
                                : a->distanceMinMax.y * a->distanceMinMax.y;
}

// One draw is held against a running sum. With chances 0.2 and 0.3, a draw of 0.4 passes the first
// and takes the second, whose sum is 0.5; a draw of 0.7 falls through to the default attack.
void ZombieAI::ChooseNewAttack() {
  std::vector<vorlane::Attack>& list = crawling_ ? crawlingAttacks : specialAttacks;
  const float r = Random01();
  float sum = 0.0f;
  for (vorlane::Attack& a : list) {
    sum += a.useChance;
    if (r < sum) {
      SetCurrentAttack(&a);
      return;
    }
  }
  ChooseDefaultAttack();
}

void ZombieAI::ChooseDefaultAttack() {
  if (crawling_ && !crawlingAttacks.empty()) SetCurrentAttack(&crawlingAttacks.front());
  else SetCurrentAttack(&defaultAttack);
}

// MoveToTarget clears canAttack_, so the first branch starts one approach and then rests until a
// cool-down sets the flag again. During a strike that isn't ranged, Seek keeps steering.
void ZombieAI::SimpleAttackUpdate() {
  if (canAttack_) {
    const Vec3 tp = targetPos();
    Vec3 goal = tp;
    const bool ranged = currentAttack_ && currentAttack_->type == AttackType::Ranged;
    if (!ranged) {
      const float d = PlayerDistance();
      // The goal lies on the line between the two, at the minimum distance from the player: player
      // at 10, enemy at 0 and minimum 2 give 8. At distance zero the enemy's own position avoids a
      // division by zero.
      goal = d > 0.0f ? tp + (Position() - tp) * desiredDistanceFromPrey_.x / d : Position();
    }
    MoveToTarget(goal);
  } else if (attackInProgress_ && currentAttack_ && currentAttack_->type != AttackType::Ranged) {
    Seek();
  }
}

// Close enough strikes at once, in sight charges straight, out of sight takes a path. The watch
// started at the end can cut either approach short.
void ZombieAI::MoveToTarget(Vec3 goal) {
  canAttack_ = false;
  SetCanRotate(false);
  if (CanSeeTarget()) {
    world().log().Info("$N Simple Seeking to target");
    if (PlayerDistance() <= desiredDistanceFromPrey_.y - 0.05f) {
      StartSimpleAttack();
      return;
    }
    SimpleSeek(goal, chargeDistanceRatio, [this] { StartSimpleAttack(); });
  } else {
    world().log().Info("$N Can't see target ... starting pathto target");
    PathTo(goal, [this] { StartSimpleAttack(); });
  }
  StartRoutine(SimpleAttackWatch(), "SimpleAttackWatch");
}

engine::Routine ZombieAI::SimpleAttackWatch() {
  while (!isDead) {
    co_await engine::WaitForSeconds{0.1f};
    if (isDead) break;
    const bool see = CanSeeTarget();
    // Neither vector is normalised, so 0.2 is not a cosine. The test catches a visible player who
    // has ended up beside or behind the line of approach.
    if ((engine::Dot(heading, targetPos() - Position()) < 0.2f && see) ||
        PlayerDistance() <= desiredDistanceFromPrey_.y - 0.1f) {
      StopPath();
      StartSimpleAttack();
      co_return;
    }
  }
}

// Both the approach and its watch can arrive here. Stopping the brain's routines first keeps the
// other one from starting a second strike.
void ZombieAI::StartSimpleAttack() {
  if (isDead) return;
  StopAllBrainRoutines();
  canRotate_ = true;
  StartRoutine(StrikeRoutine(), "StrikeRoutine");
}

// Tries every 0.1 seconds until range, facing and sight all fit. A ranged attack doesn't wait for
// the token, the others do. After attackAttemptDuration it gives up, goes back to the default
// attack and starts a short cool-down.
engine::Routine ZombieAI::StrikeRoutine() {
  co_await engine::WaitForSeconds{reactionRate * 0.25f};
  float attempt = 0.0f;
  while (!isDead) {
    const float dist = PlayerDistance();
    const bool ranged = currentAttack_ && currentAttack_->type == AttackType::Ranged;
    const float range = currentAttack_ ? currentAttack_->attackRange : defaultAttack.attackRange;
    if ((ranged || !Attacker) && dist <= range && facingTarget() && CanSeeTarget()) {
      if (ranged) {
        heading = targetPos() - Position();
        canRotate_ = false;
      }
      // A player already inside the minimum distance of the chosen attack is met with the default
      // one instead, unless the enemy crawls.
      if (!crawling_ && dist <= desiredDistanceFromPrey_.x) SetCurrentAttack(&defaultAttack);
      Attacker = this;
      Attack();
      co_return;
    }
    attempt += 0.1f;
    if (attempt > attackAttemptDuration) break;
    co_await engine::WaitForSeconds{0.1f};
  }
  if (isDead) co_return;
  // Movement comes back when the cool-down started below runs out.
  move_ = false;
  SetCurrentAttack(&defaultAttack);
  StartAttackCooldown(0.2f, false);
}

void ZombieAI::Attack() {
  if (DriverStunned() || isDead) return;
  if (!currentAttack_) SetCurrentAttack(&defaultAttack);
  lastAttackTime_ = GameTime();
  // Must be set before the driver is called: the driver may finish at once, and setting the flag
  // afterwards would leave it on with no attack running.
  attackInProgress_ = true;
  AIAnim* d = animController_.Get();
  if (d) d->Attack(*currentAttack_);
  // The driver may have finished the attack at once (no clips to wait for).
  if (!attackInProgress_) return;
  const AttackType type = currentAttack_->type;
  if (type == AttackType::Grab || type == AttackType::Lunging) {
    if (useStrafe_ && d) d->SetCircling(0.0f);
    const float ms = currentAttack_->moveSpeed;
    // A standing grab or lunge aims at the player as it is now.
    const float t = ms > 0.0f ? PlayerDistance() / ms : 0.0f;
    // The aim leads the player by the time the charge takes: distance 6 at moveSpeed 3 asks for
    // the position 2 seconds ahead.
    const Vec3 p = PlayerManager::playerTransform() ? PlayerManager::FuturePosition(t) : targetPos();
    const Vec3 pos = Position();
    const Vec3 aim = pos + (p - pos) * chargeDistanceRatio;
    // Seek writes steeringForce_ too and would pull against the charge set up below.
    StopSeek();
    Action early;
    Action end;
    if (type == AttackType::Grab) {
      grabInProgress_ = true;
      end = [this] { OnGrabEnd(); };
      early = [this] { EarlyGrab(); };
    } else {
      lungeInProgress_ = true;
      end = [this] { EarlySwing(); };
      early = [this] { EarlySwing(); };
    }
    SimpleSeek(aim, 1.0f, std::move(end));
    // The charge's own end and this watch race each other. The callback that comes first stops the
    // brain's routines, and with them the other.
    StartRoutine(ReachWatch(std::move(early)), "ReachWatch");
  } else if (currentAttack_->moveSpeed == 0.0f) {
    StopSeek();
  }
}

// Looks every frame for the moment when the player is in range, ahead and visible, so the blow can
// land before the charge has run its full length.
engine::Routine ZombieAI::ReachWatch(Action early) {
  while (attackInProgress_ && !isDead) {
    const float range = currentAttack_ ? currentAttack_->attackRange : 0.0f;
    const float dist = PlayerDistance();
    world().log().Debugf("$N- Checking Target Distance..PlayerDistance: {} - attackRange: {}",
                         dist, range);
    if (dist < range && engine::Dot(heading, targetPos() - Position()) > 0.5f && CanSeeTarget()) {
      if (early) early();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void ZombieAI::EarlySwing() {
  world().log().Info("$N- EARLY SWING");
  StopAllBrainRoutines();
  lungeInProgress_ = false;
  if (AIAnim* d = animController_.Get()) d->Swing();
}

void ZombieAI::EarlyGrab() {
  if (grabInProgress_) OnGrabHit();
}

// Reached from EarlyGrab, OnGrabEnd or OnPlayerContact; clearing grabInProgress_ first turns the
// later ones away. attackInProgress_ stays on, and OnDeath reads that pair as "holding the
// player".
void ZombieAI::OnGrabHit() {
  grabInProgress_ = false;
  StopAllBrainRoutines();
  if (AIAnim* d = animController_.Get()) d->Swing();
  move_ = false;
  world().log().Info("$N Grabbing Player");
  if (PlayerMotion* m = PlayerManager::motion()) m->OnGrabbed(-Forward());
}

void ZombieAI::OnAttackStart(ImpactEvent::ImpactType type) {
  if (isDead) return;
  if (type == ImpactEvent::ImpactType::Grab || type == ImpactEvent::ImpactType::None)
    PlayRageSoundNoCooldown();
  else
    PlayAttackSound();
}

// The distance is measured again at the moment of the blow, so a player who has stepped out of
// attackRange takes no damage.
void ZombieAI::AttackHit() {
  lungeInProgress_ = false;
  if (currentAttack_ && currentAttack_->type == AttackType::Ranged) {
    StartRoutine(Spit(), "Spit");
    return;
  }
  const float range = currentAttack_ ? currentAttack_->attackRange : 0.0f;
  if (!isDead && PlayerDistance() <= range) DamageTarget();
  else world().log().Info("$N  Player not within range");
}

void ZombieAI::DamageTarget() {
  if (!currentAttack_) return;
  const Vec3 force = Forward() * currentAttack_->force;
  const StatusEffect& e = currentAttack_->effect.effect;
  HitPlayer(currentAttack_->attackPower, force, e.type != StatusEffectType::None ? &e : nullptr);
}

engine::Routine ZombieAI::Spit() {
  world().log().Info("$N- starting ranged atttack!!");
  if (AIAnim* d = animController_.Get()) d->OnSpit(targetPos());
  co_await engine::WaitForSeconds{0.35f};
  FXManager* fx = Manager::fx();
  engine::Transform* player = PlayerManager::playerTransform();
  if (!fx || !player || isDead) co_return;
  const float mn = desiredDistanceFromPrey_.x, mx = desiredDistanceFromPrey_.y;
  const float range = currentAttack_ ? currentAttack_->attackRange : 0.7f;
  // Kept with the reference so that a test started in one life can't deal damage for the same
  // enemy object in its next life.
  const std::uint64_t life = life_;
  // The tester is pooled apart from the enemy and may outlive it.
  engine::Ref<ZombieAI> self(this);
  // The box spans the attack's distance band: with 2 and 8 its centre is 5 ahead and the depth
  // passed is 6.
  fx->TestCollision(Position() + Forward() * (mn + (mx - mn) * 0.5f), transform().rotation(),
                    Vec3(range, 1.0f, mx - mn), &player->gameObject(), 0.4f,
                    [self, life] {
                      ZombieAI* z = self.Get();
                      if (z && life == z->life() && !z->isDead) z->DamageTarget();
                    });
}

void ZombieAI::OnGrabEnd() {
  if (!grabInProgress_) return;
  StopAllBrainRoutines();
  world().log().Infof("$N ON GRAB END!! \n\n Time: {}", GameTime());
  const float range = currentAttack_ ? currentAttack_->attackRange : 0.0f;
  if (PlayerDistance() < range) {
    OnGrabHit();
  } else {
    grabInProgress_ = false;
    if (AIAnim* d = animController_.Get()) d->ForceEndAttack();
  }
}

// Clears the attack's flags before any new wait starts. The simple style goes straight to a
// cool-down, the seeking style through Recovery, which starts the cool-down itself; a dead enemy
// gets neither.
void ZombieAI::OnEndAttack() {
  StopAllBrainRoutines();
  if (currentAttack_ && currentAttack_->type == AttackType::Grab) GrabRelease();
  move_ = false;
  canAttack_ = false;
  attackInProgress_ = false;
  if (Attacker == this)
    if (EnemySpawnManager* m = Manager::enemyList()) m->OnEndAttack();
  if (isDead) return;
  if (useSimpleAttack) StartAttackCooldown(juiced_ ? 2.0f : 1.0f, true);
  else StartRoutine(Recovery(), "Recovery");
}

engine::Routine ZombieAI::Recovery() {
  delayingSeek_ = true;
  heading = Forward();
  if (crawling_ && !DriverStunned()) canRotate_ = true;
  // With reactionRate 0.5 this is 1.125 to 1.875 seconds, or 2.625 to 4.375 for a juiced enemy.
  co_await engine::WaitForSeconds{(reactionRate + (juiced_ ? 3.0f : 1.0f)) *
                                  RandomRange(0.75f, 1.25f)};
  move_ = true;
  const AttackType t = currentAttack_ ? currentAttack_->type : AttackType::DefaultVariation;
  // A standing strike stopped seeking too: without seeking again the enemy would stand where it
  // struck once the player has stepped out of the sight check's 2.5 m.
  const bool stood = !seeking_ && !findingTarget_;
  if (t == AttackType::Lunging || t == AttackType::Ranged || t == AttackType::Grab || stood)
    StartSeek();
  // Has to follow StartSeek, which sets the default attack; the cool-down then chooses afresh.
  StartAttackCooldown(1.0f, true);
  delayingSeek_ = false;
}

void ZombieAI::GrabRelease() {
  world().log().Infof("$N ON GRAB END!! \n\n Time: {}", GameTime());
  if (PlayerMotion* m = PlayerManager::motion()) m->GrabRelease();
}

// With a driver the end is left to it. Without one OnEndAttack is called directly, or
// attackInProgress_ would stay on.
void ZombieAI::ForceEndAttack() {
  grabInProgress_ = lungeInProgress_ = false;
  if (AIAnim* d = animController_.Get()) d->ForceEndAttack();
  else if (attackInProgress_) OnEndAttack();
}

void ZombieAI::SetVulnerable(bool on) {
  vulnerable_ = on;
  world().log().Info(on ? "$N VULN Start" : "$N VULN ENDDDDDDDDDD");
}

void ZombieAI::StartAttackCooldown(float percent, bool chooseAttack) {
  StartRoutine(AttackCooldown(percent, chooseAttack), "AttackCooldown");
}

engine::Routine ZombieAI::AttackCooldown(float percent, bool chooseAttack) {
  if (chooseAttack || !currentAttack_) ChooseNewAttack();
  // percent is a share of attackRate: 0.25 of 2 gives 0.425 to 0.575 seconds. Zero ends the
  // cool-down at the first tick, 0.1 seconds later.
  attackTimer_ = percent != 0.0f ? percent * attackRate * RandomRange(0.85f, 1.15f) : 0.0f;
  runningAttackCooldown_ = true;
  while (!isDead) {
    co_await engine::WaitForSeconds{0.1f};
    if (isDead) co_return;
    // The count stands still while the enemy is stunned, down or walking a path to find the
    // player.
    if (!DriverStunned() && !DriverKnockedDown() && !findingTarget_) attackTimer_ -= 0.1f;
    if (attackTimer_ <= 0.0f) {
      canAttack_ = true;
      canRotate_ = true;
      inAttackRange_ = false;
      move_ = true;
      runningAttackCooldown_ = false;
      co_return;
    }
  }
}

// amt is a share of attackRate, and a negative one shortens the wait: OnCollisionStay uses that.
// With none running, a new cool-down starts and keeps the current attack.
void ZombieAI::AddToAttackCooldown(float amt) {
  if (!runningAttackCooldown_) StartAttackCooldown(amt, false);
  else attackTimer_ += attackRate * amt;
}

void ZombieAI::OnPlayerContact() {
  world().log().Infof(
      "$N  Collided with Player ... _attackInProgress: {} _canAttack: {} _delayingSeek: {}",
      engine::BoolName(attackInProgress_), engine::BoolName(canAttack_),
      engine::BoolName(delayingSeek_));
  if (state != AIState::Attacking && state != AIState::Alert) {
    SetToAttack();
    return;
  }
  if (state == AIState::Alert && defaultIdle == IdleState::Upright)
    SetState(AIState::Attacking);
  if (grabInProgress_) {
    OnGrabHit();
    return;
  }
  if (lungeInProgress_) {
    EarlySwing();
    return;
  }
  if (attackInProgress_) return;
  if (delayingSeek_) {
    // The name must match the one Recovery was started under. Stopped here, the routine never
    // reaches its last line, so delayingSeek_ has to be cleared by hand.
    StopRoutine("Recovery");
    delayingSeek_ = false;
    StartSeek();
    ChooseDefaultAttack();
    StartAttackCooldown(0.0f, false);
  } else {
    ChooseDefaultAttack();
    if (!canAttack_ && state == AIState::Attacking) attackTimer_ = 0.0f;
  }
  // Touching the player frees the token, whoever holds it.
  Attacker = nullptr;
}

}  // namespace vorlane
