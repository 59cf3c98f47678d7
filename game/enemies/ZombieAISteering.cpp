// The enemy brain's steering: seek, strafe, circle, flee, wander, patrols and paths, dashes,
// contacts and obstacles.
#include <cmath>
#include <iterator>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/Path.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/PathSection.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

using engine::Vec3;
namespace mathf = engine::mathf;

// Turns the steering the other methods have left in steeringForce_ into a change of velocity. The
// vector is normalised, so its length matters just for the minMoveScale threshold; the speed comes
// from maxSpeed().
void ZombieAI::ApplySteeringForce() {
  if (isDead) return;
  // Outside an attack the enemy turns first and walks once it faces the right way.
  if (!attackInProgress_ && !facingInRightDirection_) return;
  steeringForce_.y = 0.0f;
  const Vec3 fwd = Forward();
  if (engine::Magnitude(steeringForce_) < minMoveScale) return;
  steeringForce_ = engine::Normalize(steeringForce_);
  // Moving off the facing direction is slower, but no slower than this factor of 0.5 allows. It
  // counts twice, in the force and in the speed cap: at 60 degrees and top speed 4, the push is 1
  // and the cap 2.
  const float k = mathf::Clamp(engine::Dot(steeringForce_, fwd), 0.5f, 1.0f);
  Vec3 d;
  if (colliding_) d = steeringForce_ + avoidanceStrength * collisionNormal_;
  else if (useSimpleAttack) d = fwd * k;
  else d = steeringForce_ * k;
  const float s = k * maxSpeed();
  // Straight ahead at speed 1 with top speed 4, the sum is 5, the cap makes it 4, and the change
  // to apply is 3 before maxForce limits it.
  Vec3 w = d * s + velocity_;
  w.x = mathf::Clamp(w.x, -s, s);
  w.z = mathf::Clamp(w.z, -s, s);
  Vec3 c = w - velocity_;
  c.x = mathf::Clamp(c.x, -maxForce, maxForce);
  c.z = mathf::Clamp(c.z, -maxForce, maxForce);
  // Steering is weak while a hit still pushes and comes back as the frames run down: a quarter
  // with 4 left, a half with 2.
  if (impactFrames_ >= 1) c /= static_cast<float>(impactFrames_);
  if (engine::Rigidbody* rb = rigid_.Get()) rb->AddForce(c, engine::ForceMode::VelocityChange);
}

void ZombieAI::RotateTowardHeading() {
  Vec3 goal = heading;
  float limit = turnSpeed_;
  // In a fight canRotate_ decides what is faced: on, the player; off, whatever heading says. That
  // is how paths and ranged attacks hold their own direction.
  if ((state == AIState::Attacking || state == AIState::Alert) && (canRotate_ || hitHard_)) {
    goal = targetPos() - Position();
    if (hitHard_) limit = 35.0f;
  }
  const Vec3 fwd = Forward();
  const Vec3 from(fwd.x, 0.0f, fwd.z), to(goal.x, 0.0f, goal.z);
  float a = 0.0f;
  if (engine::SqrMagnitude(from) > 0.0f && engine::SqrMagnitude(to) > 0.0f)
    a = engine::SignedAngle(from, to, engine::vec3::up);
  // The angle in degrees is the angular speed in radians per second: a quick turn that settles
  // within the facing band.
  float w = 0.0f;
  // A hard hit turns the enemy even when movement and rotation are off.
  if (((canMove_ || canRotate_) && !isDead) || hitHard_) w = mathf::Clamp(a, -limit, limit);
  if (engine::Rigidbody* rb = rigid_.Get()) {
    rb->SetAngularVelocity(engine::vec3::up * w);
    rb->SetRotation(engine::Euler(0.0f, transform().eulerAngles().y, 0.0f));
  }
  transform().SetRotation(engine::Euler(0.0f, transform().eulerAngles().y, 0.0f));
  // Two limits keep the flag from flickering: it goes on within 4 degrees and off beyond 20, and
  // at 10 it stays as it was. Steering and strikes both depend on it.
  if (facingInRightDirection_) {
    if (std::fabs(a) > 20.0f) facingInRightDirection_ = false;
  } else if (a > -4.0f && a < 4.0f) {
    facingInRightDirection_ = true;
  }
  if (AIAnim* d = animController_.Get()) {
    if (w == 0.0f) d->turnDirection = 0;
    else if (a > 0.0f) d->turnDirection = 1;
    else if (a < 0.0f) d->turnDirection = -1;
  }
}

// ---------------------------------------------------------------------------------------------
// Seeking the player

void ZombieAI::StartSeek() {
  // Has to be earned again in RotateTowardHeading, so the enemy turns to the player before it
  // starts to walk.
  facingInRightDirection_ = false;
  loSTimer_ = loSCheckInterval;
  findingTarget_ = false;
  if (!DriverStunned() && !DriverKnockedDown()) canRotate_ = true;
  // Both the path being walked and a request still open must go, or a late answer would start
  // FollowPath against Seek.
  ReleasePath();
  ClearPathCallback();
  // Overrides any attack chosen before, so a caller that wants another one has to choose it after
  // StartSeek.
  ChooseDefaultAttack();
  AddMovementDelegate(&ZombieAI::Seek);
  seeking_ = true;
}

void ZombieAI::StopSeek() {
  SetCanRotate(false);
  RemoveMovementDelegate(&ZombieAI::Seek);
  seeking_ = false;
}

// The force is worked out once per seekInterval and stands in between. Besides steering, this
// decides inAttackRange_, which UpdateMovingAttack needs for its strike.
void ZombieAI::Seek() {
  const float dt = FixedStep();
  seekTimer_ -= dt;
  // Counted before the early return, so the flight is timed by each step and not by seekInterval.
  if (fleeing_) fleeTimer_ -= dt;
  if (seekTimer_ > 0.0f) return;
  seekTimer_ = seekInterval;
  const Vec3 pos = Position();
  const Vec3 tpos = targetPos();
  if (fleeing_) {
    if (fleeTimer_ < 0.0f) {
      fleeing_ = false;
      // A flight that has run its time bars the next one until EnableFlee is called after a partly
      // random delay.
      allowFlee_ = false;
      CallLaterThisLife([this] { EnableFlee(); },
                        fleeDisableTime + Random01() * fleeDisableTimeVariance);
    }
    steeringForce_ = (pos - tpos) * fleeStregnth;
    return;
  }
  const float dist = PlayerDistance();
  float mn = desiredDistanceFromPrey_.x, mx = desiredDistanceFromPrey_.y;
  // While another enemy holds the token, this one keeps farther off: a band of 1 to 2 becomes 2 to
  // 4.
  if (Attacker && Attacker != this && !useSimpleAttack) {
    mn += 1.0f;
    mx += 2.0f;
  }
  steeringForce_ = engine::vec3::zero;
  inAttackRange_ = false;
  const float arrive = arriveDistance * arriveStrength;
  if (dist > mx + arriveDistance) {
    // Far away, the enemy runs to where the player will be by the time it arrives: distance 6 with
    // runSpeedInverse_ 0.25 looks 1.5 seconds ahead.
    const Vec3 aim = PlayerManager::playerTransform()
                         ? PlayerManager::FuturePosition(dist * runSpeedInverse_)
                         : tpos;
    steeringForce_ = (aim - pos) / dist * seekStrength;
  } else if (dist > 0.0f) {
    const Vec3 u = (tpos - pos) / dist;
    // The force is measured to the far edge of the band, so it doesn't fade to nothing before the
    // band is reached. With a band of 1 to 2 and arrive 2, distance 3 gives the full seekStrength
    // toward the player, and distance 0.5 gives three quarters of it away.
    if (dist > mx) steeringForce_ = u * seekStrength * (dist - mn) / arrive;
    else if (dist < mn) steeringForce_ = -u * seekStrength * (mx - dist) / arrive;
    else inAttackRange_ = true;
  } else {
    // At distance zero there is no direction to steer in, so just the band's lower edge decides.
    inAttackRange_ = mn <= 0.0f;
  }
  if (useStrafe_) {
    AIAnim* d = animController_.Get();
    if (attackInProgress_) {
      if (d) d->SetCircling(0.0f);
    } else if (strafeBehindTarget_) {
      if (behindPlayer_ || colliding_) {
        if (d) d->SetCirclingDirection(0.0f);
      } else {
        AddStrafeForce();
      }
    } else if (inAttackRange_) {
      AddStrafeForce();
    } else if (d) {
      d->SetCirclingDirection(0.0f);
    }
  }
}

// The sign of strafeMagnitude picks the side; OnCollisionEnter flips it when the way is blocked.
void ZombieAI::AddStrafeForce() {
  steeringForce_ += transform().right() * strafeMagnitude * randomizedMaxWalkSpeed_;
  if (AIAnim* d = animController_.Get()) d->SetCircling(strafeMagnitude);
}

void ZombieAI::AlterPhase() {
  if (isDead) return;
  StartRoutine(PhaseDrift(), "PhaseDrift");
}

engine::Routine ZombieAI::PhaseDrift() {
  float budget = RandomRange(1.0f, 4.0f);
  const float dir = Random01() < 0.5f ? -1.0f : 1.0f;
  const float rate = RandomRange(0.1f, 1.0f);
  const float wait = RandomRange(0.1f, 0.25f);
  while (budget > 0.0f && !isDead) {
    co_await engine::WaitForSeconds{wait};
    // One fixed step is taken off per wait, not the wait itself. With a step of 0.02 the drift
    // lasts some 50 to 200 rounds, roughly 5 to 50 seconds.
    budget -= FixedStep();
    phase += rate * dir;
  }
}

// Adds to the force Seek has left instead of replacing it. With offXphase at 0 the x part is a
// squared cosine, so it keeps the sign of phaseXMagnitude; connectFrequency makes the z part's
// cosine follow phase as well.
void ZombieAI::AddCircularForce() {
  const float f = phaseFrequency * GameTime();
  const float g = connectFrequency ? f + phase : f;
  const float x = (std::cos(f + phase) + offXphase) * std::cos(f + phase) * phaseXMagnitude;
  const float z = std::cos(g + offZphase) * std::sin(f + phase) * phaseZMagnitude;
  steeringForce_ += Vec3(x, 0.0f, z);
}

void ZombieAI::OnTargeted() {
  if (allowFlee_) fleeing_ = true;
}

void ZombieAI::OnUnTargeted() { fleeing_ = false; }

// The length of the flight is drawn now, not when it starts. Seek counts it down just while
// fleeing, so several short flights share one allowance.
void ZombieAI::EnableFlee() {
  allowFlee_ = true;
  fleeTimer_ = fleeTime + Random01() * fleeTimeVariance;
}

// ---------------------------------------------------------------------------------------------
// Wandering

void ZombieAI::WanderUpdate() {
  wanderUpdateTimer_ -= FixedStep();
  if (wanderUpdateTimer_ > 0.0f) return;
  wanderUpdateTimer_ = wanderInterval;
  // A standing enemy has no direction of movement, and dividing by its speed would fail, so its
  // facing is used.
  const Vec3 dir = speed_ > 0.0f ? velocity_ / speed_ : Forward();
  const EnemyArea* area = entry ? entry->area : nullptr;
  const Vec3 pos = Position();
  // An enemy without an area wanders freely. One that has left its area heads straight for the
  // centre, without jitter, until it is inside again.
  if (!area || area->bounds().Contains(pos)) {
    const Vec3 j = DirectionJitter(dir, noiseVector_, wanderJitter, wanderDistance) * wanderStrength;
    steeringForce_ = j * maxForce;
    heading = dir + j;
  } else {
    Vec3 c = area->bounds().center - pos;
    c.y = 0.0f;
    const Vec3 j = engine::Normalize(c);
    steeringForce_ = j * maxForce;
    heading = j;
  }
}

// Without a graph, or with nothing near, the point comes back unchanged, so callers that use the
// difference get no correction.
Vec3 ZombieAI::NearestOnGraph(Vec3 p) const {
  const engine::NavGraph* g = engine::NavGraph::Active(world());
  if (!g) return p;
  const std::uint32_t tags = seeker_ ? seeker_->traversableTags : engine::NavGraph::ALL_TAGS;
  const engine::NavGraph::Nearest n = g->GetNearest(p, tags);
  // Nothing near: no correction.
  return n.found ? n.position : p;
}

// The noise is a random walk held at length 0.5 and kept by the caller, so the direction drifts
// instead of jumping. The spot probed ahead is moved onto the graph, which turns the enemy from
// edges, and each axis of the result is held within 1.
Vec3 ZombieAI::DirectionJitter(Vec3 dir, Vec3& noise, float amount, float dist) {
  noise += Vec3(RandomRange(-amount, amount), 0.0f, RandomRange(-amount, amount));
  noise = engine::Normalize(noise) * 0.5f;
  const Vec3 pos = Position();
  const Vec3 probe(pos.x + dir.x * dist + noise.x, 0.0f, pos.z + dir.z * dist + noise.z);
  const Vec3 q = NearestOnGraph(probe);
  return Vec3(mathf::Clamp(q.x - pos.x, -1.0f, 1.0f), 0.0f, mathf::Clamp(q.z - pos.z, -1.0f, 1.0f));
}

// The noise is limited in the enemy's own frame: sideways by maxPathDeviation, forward in
// proportion to m, the distance to the waypoint, so that part shrinks on arrival. The last term
// pulls the point back toward the graph where the noise has left it.
Vec3 ZombieAI::PathingJitter(Vec3 dir, float m, Vec3& noise) {
  Vec3 local = transform().InverseTransformDirection(noise);
  local += Vec3(RandomRange(-sideJitter, sideJitter), 0.0f, RandomRange(-forwardJitter, forwardJitter));
  local.z = mathf::Clamp(local.z, -maxSpeedDeviation * m, maxSpeedDeviation * m);
  local.x = mathf::Clamp(local.x, -maxPathDeviation, maxPathDeviation);
  noise = transform().TransformDirection(local);
  noiseVector_ = noise;
  const Vec3 pos = Position();
  const Vec3 p(pos.x + pathingJitterDistance * dir.x + noise.x, 0.0f,
               pos.z + pathingJitterDistance * dir.z + noise.z);
  const Vec3 q = NearestOnGraph(p);
  return (p - pos) + avoidanceStrength * Vec3(q.x - p.x, 0.0f, q.z - p.z);
}

// ---------------------------------------------------------------------------------------------
// Paths

bool ZombieAI::PathFailed(const std::shared_ptr<engine::Path>& path) {
  // A path that stops short of its end counts as no path: an enemy must not walk into a
  // closed door or toward a player it can't reach.
  return !path || path->error || path->status != engine::PathStatus::Found ||
         path->vectorPath.empty();
}

// An answer is dropped if the enemy has died or begun another life since asking. Without a path
// agent the callback isn't called at all, so a caller must not count on an answer.
void ZombieAI::RequestPath(Vec3 dest,
                           void (ZombieAI::*callback)(const std::shared_ptr<engine::Path>&)) {
  engine::Seeker* s = seeker_.Get();
  if (!s) {
    world().log().Warningf("enemy[{}] has no path agent; it can't find its way", id());
    return;
  }
  // Each request brings its own callback: the agent has one field, and a request made for
  // another purpose must not take over an answer meant for this one.
  if (EnemySpawnManager* m = Manager::enemyList()) ++m->pathRequests;
  // The answers the brain asks for are few: the callback carries which one with the life in
  // a single word, small enough to be held inside the agent's callback without an allocation.
  using Answer = void (ZombieAI::*)(const std::shared_ptr<engine::Path>&);
  // The place in this table goes into the ticket. Two bits leave room for four entries; a fifth
  // would need a larger kAnswerBits.
  static constexpr Answer kAnswers[] = {&ZombieAI::OnPathChecked, &ZombieAI::OnPathReturned,
                                        &ZombieAI::OnPathToTarget};
  constexpr std::uint64_t kAnswerBits = 2;
  for (std::uint64_t i = 0; i < std::size(kAnswers); ++i) {
    if (kAnswers[i] != callback) continue;
    // Life 5 and answer 2 make 22. The callback gets them back as 22 shifted right by two, which
    // is 5, and the lowest two bits, which are 2.
    const std::uint64_t ticket = (life_ << kAnswerBits) | i;
    s->StartPath(Position(), dest, [this, ticket](const std::shared_ptr<engine::Path>& p) {
      // The shift cost the life its top two bits, so the same bits are masked off the current life
      // before the two are compared.
      if ((ticket >> kAnswerBits) != (life_ & (~std::uint64_t{0} >> kAnswerBits)) || isDead)
        return;
      (this->*kAnswers[ticket & ((1u << kAnswerBits) - 1)])(p);
    });
    return;
  }
  // A callback outside the table takes the same checks, but its lambda also carries the method
  // pointer.
  const std::uint64_t life = life_;
  s->StartPath(Position(), dest, [this, life, callback](const std::shared_ptr<engine::Path>& p) {
    if (life != life_ || isDead) return;
    (this->*callback)(p);
  });
}

void ZombieAI::ClearPathCallback() {
  if (engine::Seeker* s = seeker_.Get()) {
    s->pathCallback = nullptr;
    s->CancelCurrentPathRequest();
  }
}

// Walking begins at the first point again, whatever was reached on the path before. path_ and
// pathClaimed_ are set here and cleared in ReleasePath as a pair.
void ZombieAI::ClaimPath(const std::shared_ptr<engine::Path>& path) {
  ReleasePath();
  path_ = path;
  pathClaimed_ = true;
  currentWaypoint_ = 0;
}

void ZombieAI::ReleasePath() {
  path_.reset();
  pathClaimed_ = false;
}

void ZombieAI::ChooseNewPath() {
  PathSection* route = pathSection;
  if (!route || route->nodeCount() <= 0) {
    world().log().Warningf("enemy[{}] has no patrol route", id());
    return;
  }
  const int n = route->nodeCount();
  const Vec3 pos = Position();
  PathPoint* chosen = nullptr;
  for (int i = 0; i < n; ++i) {
    PathPoint* p = nullptr;
    if (pathInOrder) {
      if (pathIndex >= 0 && pathIndex < static_cast<int>(route->waypoints.size()))
        p = route->waypoints[static_cast<size_t>(pathIndex)].Get();
    } else {
      p = route->random();
    }
    if (!p) continue;
    chosen = p;
    // Points nearer than about 2.24, the root of 5, are passed over so that a leg is worth
    // walking. If every try is that near, the last point found is taken all the same.
    if (engine::SqrMagnitude(p->position() - pos) > 5.0f) break;
  }
  if (!chosen) return;
  targetPosition = chosen->position();
  // Every leg ends in the pause that leads to the next one.
  onPathComplete = [this] { OnTargetReached(); };
  RequestPath(targetPosition, &ZombieAI::OnPathReturned);
  closeToTarget_ = false;
  applyJitter_ = addPathingJitter;
}

void ZombieAI::OnPathReturned(const std::shared_ptr<engine::Path>& path) {
  const bool failed = PathFailed(path);
  world().log().Infof("$N  ON PATH RETURNED ... error: {}", engine::BoolName(failed));
  if (failed) {
    // The patrol stands and tries another leg after its pause, rather than walk on blind.
    ReleasePath();
    // A failed answer that arrives after the enemy has left its patrol must not start the patrol's
    // pause again.
    if (state == AIState::Pathing) StartRoutine(PausePatrol(), "PausePatrol");
    return;
  }
  ClaimPath(path);
  if (closestOnPathCheck) FindClosestWaypoint();
  move_ = true;
}

// Skips the points at the start that are already within pickNextWaypointDist, measured flat, so
// the enemy doesn't turn back for them. The last point is kept as a goal.
void ZombieAI::FindClosestWaypoint() {
  if (!path_) return;
  const auto& pts = path_->vectorPath;
  const int n = static_cast<int>(pts.size());
  const Vec3 pos = Position();
  const float limit = pickNextWaypointDist * pickNextWaypointDist;
  while (currentWaypoint_ < n - 1) {
    const Vec3 d = pts[static_cast<size_t>(currentWaypoint_)] - pos;
    if (d.x * d.x + d.z * d.z >= limit) break;
    ++currentWaypoint_;
  }
}

void ZombieAI::OnTargetReached() {
  world().log().Info("End Of Path Reached");
  StartRoutine(PausePatrol(), "PausePatrol");
}

// Links the patrol into a loop: a leg is chosen, its end calls OnTargetReached, and this pause
// chooses the next. A repathRate of 4 pauses for 3 to 5 seconds.
engine::Routine ZombieAI::PausePatrol() {
  move_ = false;
  if (engine::Rigidbody* rb = rigid_.Get()) {
    rb->SetVelocity(engine::vec3::zero);
    rb->SetAngularVelocity(engine::vec3::zero);
  }
  co_await engine::WaitForSeconds{repathRate * RandomRange(0.75f, 1.25f)};
  ChooseNewPath();
}

void ZombieAI::Path() {
  // Without a path there is nothing to follow: the jitter alone would walk the enemy along its
  // heading, off the graph and off the floor.
  if (!pathClaimed_ || !path_) {
    steeringForce_ = pathingVelocity_ = engine::vec3::zero;
    return;
  }
  const float now = Manager::time();
  // Near the end the velocity is worked out on every call, so that slowing down and the arrival
  // test don't lag by a whole interval.
  if (closeToTarget_ || pathingVelocityTimer_ < now) {
    pathingVelocityTimer_ = now + pathingUpdateInterval;
    float m = 0.0f;
    pathingVelocity_ = VelocityAlongPath(m);
    if (applyJitter_) {
      heading = heading + PathingJitter(heading, m, noiseVector_);
      pathingVelocity_ += heading;
    }
  }
  steeringForce_ = pathingVelocity_;
}

// Besides giving the velocity, this moves the walk along: it sets heading, goes on to the next
// waypoint and reports the end of the path. m hands back the flat distance to the waypoint, which
// PathingJitter uses.
Vec3 ZombieAI::VelocityAlongPath(float& m) {
  m = 0.0f;
  if (!pathClaimed_ || !path_ || path_->vectorPath.empty()) return engine::vec3::zero;
  auto& pts = path_->vectorPath;
  const int n = static_cast<int>(pts.size());
  // With the enemy's own position put in front, the single point becomes index 1, and the next
  // call finds an ordinary path of two points.
  if (n == 1) pts.insert(pts.begin(), Position());
  if (currentWaypoint_ >= n) currentWaypoint_ = n - 1;
  // Point 0 is where the path starts, so walking aims at point 1 or later.
  if (currentWaypoint_ <= 1) currentWaypoint_ = 1;
  // A one-point path: the point itself is the end.
  const int last = n == 1 ? 1 : n - 1;
  const Vec3 pos = Position();
  heading = pts[static_cast<size_t>(currentWaypoint_)] - pos;
  heading.y = 0.0f;
  m = engine::Magnitude(heading);
  float k = 1.0f;
  if (currentWaypoint_ == last) {
    // Slows down over the last stretch: 0.5 away with arriveDistance 2 leaves a quarter of the
    // speed. An arriveDistance of zero means no slowing and avoids the division.
    k = mathf::Clamp01(arriveDistance > 0.0f ? m / arriveDistance : 1.0f);
    closeToTarget_ = k < 1.0f;
    if (addPathingJitter) applyJitter_ = !(k < 1.0f);
    if (m <= endReachedDistance) {
      // Moved out and cleared before the call, because the callback may lead to a new path with
      // its own onPathComplete, which clearing afterwards would wipe out.
      Action done = std::move(onPathComplete);
      onPathComplete = nullptr;
      if (done) done();
      return engine::vec3::zero;
    }
  }
  if (m < pickNextWaypointDist && currentWaypoint_ < last) ++currentWaypoint_;
  heading = engine::Normalize(heading);
  const Vec3 fwd = Forward();
  // The push goes along the facing, not the heading. minMoveScale keeps it above zero even when
  // the waypoint lies behind, so the enemy walks a curve while it turns.
  return fwd * (k * maxSpeed() * std::max(engine::Dot(heading, fwd), minMoveScale));
}

// Rotation toward the player is switched off so that the enemy faces along its path.
// DirectionAlongPath runs the callback at the path's end; a failed request doesn't run it.
void ZombieAI::PathTo(Vec3 dest, Action callback) {
  SetCanRotate(false);
  onPathComplete = std::move(callback);
  RequestPath(dest, &ZombieAI::OnPathToTarget);
}

void ZombieAI::FindPlayer(Action callback) {
  // Holds the attack cool-down until StartSeek, or a failed path, clears it.
  findingTarget_ = true;
  PathTo(targetPos(), std::move(callback));
}

void ZombieAI::OnPathToTarget(const std::shared_ptr<engine::Path>& path) {
  world().log().Info("$N Path To Target! ...path obtained. ");
  if (PathFailed(path)) {
    // Without a way there, go back to seeking rather than walk on blind.
    if (findingTarget_) {
      findingTarget_ = false;
      if (state == AIState::Attacking && !useSimpleAttack) StartSeek();
    }
    return;
  }
  ClaimPath(path);
  move_ = true;
  if (isActive_ && gameObject().activeInHierarchy()) StartRoutine(FollowPath(), "FollowPath");
}

// Ends by itself once the path is released, so StopPath or StartSeek needs no separate stop for
// it.
engine::Routine ZombieAI::FollowPath() {
  while (!isDead && pathClaimed_) {
    heading = DirectionAlongPath();
    const Vec3 fwd = Forward();
    steeringForce_ = fwd * std::max(engine::Dot(heading, fwd), minMoveScale);
    co_await engine::WaitForSeconds{pathingUpdateInterval};
  }
}

// Walks the points as VelocityAlongPath does, but returns the plain offset to the waypoint,
// without slowing, and counts height in its distances.
Vec3 ZombieAI::DirectionAlongPath() {
  if (!pathClaimed_ || !path_ || path_->vectorPath.empty()) return engine::vec3::zero;
  auto& pts = path_->vectorPath;
  const int n = static_cast<int>(pts.size());
  if (n == 1) pts.insert(pts.begin(), Position());
  if (currentWaypoint_ >= n) currentWaypoint_ = n - 1;
  if (currentWaypoint_ <= 1) currentWaypoint_ = 1;
  const int last = n == 1 ? 1 : n - 1;
  const Vec3 v = pts[static_cast<size_t>(currentWaypoint_)] - Position();
  const float q = engine::SqrMagnitude(v);
  if (currentWaypoint_ == last) {
    if (Traces())
      world().log().Infof("$N- Current waypoint is EndPoint ...distToSqrd: {}", q);
    if (q <= endReachedDistance * endReachedDistance) {
      Action done = std::move(onPathComplete);
      onPathComplete = nullptr;
      // Released before the callback runs: a path claimed or a seek begun from there would
      // otherwise be undone, and FollowPath would go on.
      ReleasePath();
      if (done) done();
      return engine::vec3::zero;
    }
  }
  if (q < pickNextWaypointDist * pickNextWaypointDist && currentWaypoint_ < last) {
    ++currentWaypoint_;
    if (Traces())
      world().log().Infof("$N- Waypoint reached... Choosing next: {}", currentWaypoint_);
  }
  return v;
}

void ZombieAI::StopPath() { ReleasePath(); }

void ZombieAI::SimpleSeek(Vec3 pos, float overshootAmount, Action callback) {
  StartRoutine(RunSimpleSeek(pos, overshootAmount, std::move(callback)), "RunSimpleSeek");
}

// Charges at a fixed point until it is near enough, then hands over to the callback. The brain's
// other routines may stop it earlier, in which case the callback isn't run from here.
engine::Routine ZombieAI::RunSimpleSeek(Vec3 destination, float overshootAmount, Action callback) {
  while (!isDead) {
    // The factor scales the remaining way, and with it the stopping distance: with a limit of 4,
    // which is 2 squared, a factor of 0.5 stops 4 units away and a factor of 1 stops at 2.
    const Vec3 d = (destination - Position()) * overshootAmount;
    const float d2 = engine::SqrMagnitude(d);
    if (d2 < desiredDistanceMaxSqrd_) break;
    // Close in, the force shrinks with the distance and is renewed every frame; farther out, once
    // per seekInterval is enough.
    if (d2 < arriveDistSqr_) {
      const float arrive = arriveStrength * arriveDistance;
      heading = steeringForce_ = d * (std::sqrt(d2) / (arrive > 0.0f ? arrive : 1.0f));
      co_await engine::NextFrame{};
    } else {
      heading = steeringForce_ = d;
      co_await engine::WaitForSeconds{seekInterval};
    }
  }
  canRotate_ = true;
  if (callback) callback();
}

// ---------------------------------------------------------------------------------------------
// Contacts and obstacles

void ZombieAI::OnCollisionEnter(const engine::Collision& c) {
  if (disabled_ || isDead || life_ == 0) return;
  engine::GameObject* other = c.gameObject();
  if (!other) return;
  if (other->CompareTag("Player")) {
    if (!DriverStunned() && !Held()) OnPlayerContact();
    return;
  }
  if (other->CompareTag("enemy")) {
    ZombieAI* brain = c.collider ? BrainOf(*c.collider.Get()) : nullptr;
    if (brain && brain != this) {
      // Touching an enemy that is already attacking draws this one into the fight too.
      if (brain->state == AIState::Attacking) SetToAttack(false);
      if (juiced_ && c.contactCount() > 0) {
        // An enemy thrown by a blow hits the next one along the turned contact normal, harder the
        // more push frames are left. The damage is halved for each enemy struck, 25 then 12 then
        // 6, so a chain dies out.
        const Vec3 force = -c.GetContact(0).normal * static_cast<float>(impactFrames_);
        brain->ApplyMeleeImpact(MeleeImpactType::Medium, juicedDamage_, force, false);
        juicedDamage_ /= 2;
      }
      return;
    }
  }
  const int layer = other->layer();
  // Meeting one of these layers turns the strafing to the other side; layer 21 counts just while
  // seeking.
  if ((seeking_ && layer == 21) || layer == 12) strafeMagnitude = -strafeMagnitude;
}

// Leaves colliding_ and collisionNormal_ for ApplySteeringForce, which bends the way by them. Just
// the first contact is looked at, and a stunned or attacking enemy isn't deflected.
void ZombieAI::OnCollisionStay(const engine::Collision& c) {
  if (disabled_ || isDead || life_ == 0 || c.contactCount() == 0) return;
  engine::GameObject* other = c.gameObject();
  if (!other || other->layer() == 11) return;
  if (DriverStunned() || attackInProgress_) return;
  const Vec3 worldNormal = c.GetContact(0).normal;
  const Vec3 n = engine::SqrMagnitude(worldNormal) > 0.0f
                     ? transform().InverseTransformDirection(worldNormal)
                     : engine::vec3::zero;
  colliding_ = true;
  // The deflection is worked out in the enemy's own frame, then turned back to the world's
  // frame the steering lives in.
  Vec3 local = n;
  if (other->CompareTag("Player")) {
    // Against the player just a normal pointing backward counts, that is, contact in front, so the
    // enemy isn't turned aside from its prey.
    local = Vec3(0.0f, 0.0f, std::min(n.z, 0.0f));
    // Touching the player shortens the wait: with attackRate 2 and a step of 0.02, each call takes
    // off 0.04 seconds.
    if (state == AIState::Attacking && !canAttack_) AddToAttackCooldown(-FixedStep());
  } else if (other->CompareTag("enemy")) {
    // Enemies slide round each other: the sideways part is raised and a push from behind lowered,
    // so (0.6, 0, 0.8) becomes (0.9, 0, 0.32).
    local = Vec3(1.5f * n.x, 0.0f, n.z > 0.0f ? 0.4f * n.z : n.z);
  }
  collisionNormal_ = transform().TransformDirection(local);
}

void ZombieAI::HandleObstacle(ObstacleType type, Vec3 direction) {
  if (isDead || disabled_) return;
  if (Traces()) world().log().Info("$N- HANDLE OBSTACLE!");
  if (AIAnim* d = animController_.Get()) d->PerformAction(type);
  // The volume hands over its way through as a world direction; the enemy faces it and holds
  // still until the clip's end gives movement back.
  Vec3 dir(direction.x, 0.0f, direction.z);
  // A direction that is purely vertical leaves nothing to face, so the enemy keeps its rotation.
  if (engine::SqrMagnitude(dir) > 0.0f) {
    heading = engine::Normalize(dir);
    const engine::Quat q = engine::LookRotation(heading);
    transform().SetRotation(q);
    if (engine::Rigidbody* rb = rigid_.Get()) rb->SetRotation(q);
  }
  canRotate_ = false;
  canMove_ = false;
}

// Gives back the two flags HandleObstacle switched off; without this call the enemy would stay
// where the obstacle stopped it.
void ZombieAI::PerformActionCallback() {
  canMove_ = true;
  canRotate_ = true;
}

}  // namespace vorlane
