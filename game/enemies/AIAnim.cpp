/*
 * Drives an enemy's animator from the brain's calls and passes the animation's progress back to
 * ZombieAI. Awake caches the components, Init clears the last life at each spawn, and the first
 * Set after that starts the pose. Attacks, slow crawling and the idle's end run as routines that
 * poll the animator's state, while falls and rages wait for messages from the animation. The flags
 * for stun, knockdown and crawling are shared by these paths and decide which of them may give
 * movement back. Update feeds the smoothed speed to the animator.
 */
#include "game/enemies/AIAnim.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemyHashIDs.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AIAnim)

using H = EnemyHashIDs;

void AIAnim::Read(engine::Fields& f) {
  f.field("attackLayer", attackLayer)
      .field("actionsLayer", actionsLayer)
      .field("hitLayer", hitLayer)
      .field("turningLayer", turningLayer)
      .field("animationLayers", animationLayers)
      .field("minMaxHitLayerWeight", minMaxHitLayerWeight)
      .field("rageVariations", rageVariations)
      .field("hitVariations", hitVariations)
      .field("deathVariations", deathVariations)
      .field("movementVariations", movementVariations)
      .field("lightImpactID", lightImpactID)
      .field("mediumImpactID", mediumImpactID)
      .field("heavyImpactID", heavyImpactID)
      .field("heavyHookImpactID", heavyHookImpactID)
      .ref("headBone", headBone)
      .field("speedBufferSize", speedBufferSize);
}

// The default drag is taken here, before Set(Idle) can raise it. Only solid colliders are
// collected, so ActivatePhysics leaves trigger volumes as they are.
void AIAnim::Awake() {
  anim_ = gameObject().GetComponent<engine::Animator>();
  ai_ = gameObject().GetComponent<ZombieAI>();
  rigid_ = gameObject().GetComponent<engine::Rigidbody>();
  for (engine::Collider* c : gameObject().GetComponents<engine::Collider>())
    if (!c->isTrigger) colliders_.emplace_back(c);
  if (engine::Animator* a = anim_.Get()) a->applyRootMotion = false;
  ResetSpeeds();
  if (engine::Rigidbody* rb = rigid_.Get()) defaultDrag_ = rb->drag;
}

// The table is built on the first call and shared by all instances. The message "Attack" goes to
// AttackEvent, not to the Attack method that starts a move sequence.
bool AIAnim::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<AIAnim>()
                                .On("OnKnockedDown", &AIAnim::OnKnockedDown)
                                .On("OnGetUp", &AIAnim::OnGetUp)
                                .On("OnRageEnd", &AIAnim::OnRageEnd)
                                .On("RangedAttack", &AIAnim::RangedAttack)
                                .On("LungeAttack", &AIAnim::LungeAttack)
                                .On("Attack", &AIAnim::AttackEvent);
  return table.Dispatch(*this, name, arg);
}

// Layer 0 is never written, and an index beyond the controller's layers is ignored, so an animator
// with fewer layers than the fields name still works.
void AIAnim::SetLayerWeight(int layer, float weight) {
  engine::Animator* a = anim_.Get();
  if (a && layer > 0 && layer < a->layerCount()) a->SetLayerWeight(layer, weight);
}

// Raises a bool like a trigger: it stays set across three frame waits, giving the animator time to
// see it, and PulseRoutine then drops it.
void AIAnim::Pulse(int hash) {
  if (engine::Animator* a = anim_.Get()) a->SetBool(hash, true);
  StartRoutine(PulseRoutine(hash));
}

engine::Routine AIAnim::PulseRoutine(int hash) {
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
  if (engine::Animator* a = anim_.Get()) a->SetBool(hash, false);
}

void AIAnim::ResetParameters() {
  engine::Animator* a = anim_.Get();
  if (!a) return;
  // Swing, raging and the obstacle bools are raised by Pulse. Init stops the routines that would
  // have dropped them, so they have to be cleared by hand here.
  for (int h : {H::attacking, H::swing, H::raging, H::knockedDown, H::goDown, H::goOver,
                H::goUnder})
    a->SetBool(h, false);
  a->SetBool(H::reset, true);
  // Makes the next Set drop the reset flag and start the pose again.
  started_ = false;
}

void AIAnim::Init() {
  engine::World& w = world();
  // The last life's routines, callbacks and attack are over.
  StopAllRoutines();
  knockedDownCallback_ = getUpCallback_ = rageCallback_ = onIdleEnd_ = nullptr;
  attackSequence_.clear();
  queuedAttack_.clear();
  events_.clear();
  attackPlaying_ = false;
  // The lower limit of 1 on the upper bound keeps the range usable when movementVariations is 0.
  if (engine::Animator* a = anim_.Get())
    a->SetInteger(H::moveID, w.random().Range(0, std::max(movementVariations, 1)));
  ResetParameters();
  for (int l = 1; l < animationLayers; ++l) SetLayerWeight(l, 1.0f);
  ActivatePhysics(true);
  endingIdle_ = stunned_ = falling_ = knockedDown_ = false;
  getupTimer_ = 0.0f;
  if (engine::Rigidbody* rb = rigid_.Get()) {
    rb->isKinematic = false;
    rb->SetAngularVelocity(engine::vec3::zero);
  }
  ResetSpeeds();
}

void AIAnim::SetStartingState(IdleState idle) {
  if (engine::Animator* a = anim_.Get()) {
    a->SetBool(H::onBack, idle == IdleState::OnBack);
    a->SetBool(H::onKnees, idle == IdleState::OnKnees);
    a->SetBool(H::onSide, idle == IdleState::OnSide);
    a->SetBool(H::onStomach, idle == IdleState::OnStomach);
    a->SetBool(H::inGround, idle == IdleState::InGround);
  }
  // A buried body has no gravity and no solid colliders. Set(Attacking) or SetIdleEnded switches
  // them back on when isActive_ is false.
  if (idle == IdleState::InGround) ActivatePhysics(false);
}

// Gravity and the solid colliders change together; with gravity alone, the body would fall through
// the floor.
void AIAnim::ActivatePhysics(bool on) {
  if (engine::Rigidbody* rb = rigid_.Get()) rb->useGravity = on;
  for (const auto& c : colliders_)
    if (c) c->SetEnabled(on);
  isActive_ = on;
}

void AIAnim::Set(AIState state) {
  engine::Animator* a = anim_.Get();
  engine::Rigidbody* rb = rigid_.Get();
  ZombieAI* ai = ai_.Get();
  switch (state) {
    case AIState::Disabled:
      ActivatePhysics(false);
      if (a) {
        a->SetBool(H::dead, false);
        a->SetBool(H::reset, true);
      }
      if (rb) rb->SetAngularVelocity(engine::vec3::zero);
      break;
    case AIState::Idle:
      // Idle damping is eight times the default, so a default of 0.5 gives 4. It is worked out
      // from the stored default, so repeated Idle calls do not compound it, and Attacking puts the
      // default back.
      if (rb) rb->drag = defaultDrag_ * 8.0f;
      if (a) a->SetBool(H::idling, true);
      break;
    case AIState::Attacking:
      if (rb) rb->drag = defaultDrag_;
      // Out of the ground for good: a buried enemy's physics comes back with the fight.
      if (!isActive_) ActivatePhysics(true);
      Pulse(H::idleBreak);
      // A body on the ground or stunned gets its movement back at the get-up or the stun's end.
      if (ai && !knockedDown_ && !stunned_) ai->SetCanMove(true);
      break;
    case AIState::Dead:
      // Death does not go through EndAttack, so the brain gets no OnEndAttack from here and
      // attackPlaying_ must be cleared by hand.
      StopAllRoutines();
      attackPlaying_ = false;
      SetCircling(0.0f);
      if (a) a->SetBool(H::hit, false);
      world().log().Info("$N Starting death animation!");
      ActivatePhysics(false);
      if (a) a->SetBool(H::dead, true);
      break;
    default: break;
  }
  // Runs once per life, on the first Set after ResetParameters. The base layer's current state
  // restarts at a random point of its clip, so enemies spawned together do not move in step; a
  // zero hash means there is no state to play.
  if (!started_ && a) {
    a->SetBool(H::reset, false);
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (info.fullPathHash != 0) a->Play(info.fullPathHash, 0, world().random().Range(0.0f, 1.0f));
    started_ = true;
  }
}

// The size of the amount sets the layer's weight and its sign the side: -0.6 gives weight 0.6 and
// direction -0.6. SetCirclingDirection changes the direction alone and keeps the weight.
void AIAnim::SetCircling(float amount) {
  SetLayerWeight(turningLayer, std::fabs(amount));
  if (engine::Animator* a = anim_.Get()) a->SetFloat(H::circlingDirection, amount);
}

void AIAnim::SetCirclingDirection(float amount) {
  if (engine::Animator* a = anim_.Get()) a->SetFloat(H::circlingDirection, amount);
}

void AIAnim::SetTurning(bool turning) {
  if (engine::Animator* a = anim_.Get()) a->SetInteger(H::turnAmount, turning ? turnDirection : 0);
}

// --- Attacks ------------------------------------------------------------------------------------

void AIAnim::Attack(const vorlane::Attack& atk) {
  ZombieAI* ai = ai_.Get();
  // Only this component's crawl flag drops; the brain's own stays, and EndAttack reads it to
  // resume the crawl. The stopped routine may have left movement off between two pulls, so it is
  // given back here.
  if (crawling_ && useSlowCrawl) {
    crawling_ = false;
    StopRoutine("SlowCrawl");
    if (ai) ai->SetCanMove(true);
  }
  // The events are copied because AttackRoutine moves their fire times and started flags, which
  // must not change the attack's definition.
  events_ = atk.impactEvents;
  for (ImpactEvent& e : events_) e.Reset();
  attackSequence_ = atk.moveSequence;
  if (attackSequence_.empty()) attackSequence_ = "1";
  TakeNextMove();
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::attacking, true);
  attackPlaying_ = true;
  engine::Animator* a = anim_.Get();
  if (!a || attackLayer >= a->layerCount() || events_.empty()) {
    // Nothing would ever report its moves: the attack is over at once.
    world().log().Warningf("enemy[{}]: the attack has no clips to play; it ends at once",
                           gameObject().name());
    // EndAttack returns early while a move is queued, so the queue has to be emptied first.
    queuedAttack_.clear();
    EndAttack();
    return;
  }
  StartRoutine(AttackRoutine(atk.interuptionWindow), "AttackRoutine");
}

// Takes one character as one move: "23" sets attackID 2 and leaves "3". IDs are therefore single
// digits, and an empty sequence or a character that is no digit gives 1.
void AIAnim::TakeNextMove() {
  queuedAttack_ = attackSequence_.substr(0, 1);
  attackSequence_.erase(0, 1);
  const char c = queuedAttack_.empty() ? '1' : queuedAttack_[0];
  const int id = (c >= '0' && c <= '9') ? c - '0' : 1;
  if (engine::Animator* a = anim_.Get()) a->SetInteger(H::attackID, id);
}

// Polls the attack layer each frame and handles the events whose tag matches the playing state.
// The window is passed by value, so it stays valid across the waits.
engine::Routine AIAnim::AttackRoutine(engine::Vec2 window) {
  // A window of 0 to 0 means the attack has no vulnerable phase. Otherwise it opens once per
  // attack, even over several moves: with 0.2 to 0.5, it opens at a fifth of the clip and closes
  // at half.
  const bool hasWindow = !(window.x == 0.0f && window.y == 0.0f);
  bool windowOver = false;
  bool vulnerable = false;
  for (;;) {
    if (stunned_) co_return;
    engine::Animator* a = anim_.Get();
    ZombieAI* ai = ai_.Get();
    if (!a || !ai) co_return;
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(attackLayer);
    const float t = info.normalizedTime;
    for (std::size_t i = 0; i < events_.size(); ++i) {
      ImpactEvent& e = events_[i];
      if (!info.IsTag(e.animationTag)) continue;
      if (hasWindow && !windowOver) {
        if (!vulnerable && t >= window.x) {
          world().log().Infof("$N Vuln start: {}", world().time().time());
          vulnerable = true;
          ai->SetVulnerable(true);
          a->SetBool(H::vulnerable, true);
        } else if (vulnerable && t >= window.y) {
          world().log().Infof("$N Vuln end: {}", world().time().time());
          vulnerable = false;
          windowOver = true;
          ai->SetVulnerable(false);
          a->SetBool(H::vulnerable, false);
        }
      }
      // An event's start also queues the following move early, so the animator has its attackID
      // before this clip ends. For "12" the first start queues "2"; the second finds nothing left
      // and clears the queue, which lets the next hit end the attack.
      if (!e.started && t >= ATTACK_START_FIRETIME) {
        e.started = true;
        ai->OnAttackStart(e.type);
        if (!attackSequence_.empty()) TakeNextMove();
        else queuedAttack_.clear();
      }
      if (t >= e.fireTime) {
        // Normalized time keeps counting past 1 when a clip loops, so an event at 0.4 fires next
        // at 1.4 and not again on the following frame.
        e.fireTime += 1.0f;
        if (stunned_) break;
        if (e.type == ImpactEvent::ImpactType::Hit) {
          // Landing may end the attack and stop this routine: nothing of it runs after.
          OnAttackHit();
          if (!attackPlaying_) co_return;
        } else if (e.type == ImpactEvent::ImpactType::Grab) {
          world().log().Info("$N END GRAB ANIMATION!");
          ai->OnGrabEnd();
          if (!attackPlaying_) co_return;
        }
      }
    }
    co_await engine::NextFrame{};
  }
}

void AIAnim::OnAttackHit() {
  const bool ends = queuedAttack_.empty();
  EndAttack();
  if (ZombieAI* ai = ai_.Get()) ai->AttackHit();
  (void)ends;
}

void AIAnim::EndAttack() {
  // A queued move means the sequence goes on, so a hit in the middle of a combo passes through
  // here without ending anything.
  if (!queuedAttack_.empty()) return;
  engine::Animator* a = anim_.Get();
  if (a) a->SetBool(H::attacking, false);
  // An attack that ends inside its window must not leave the enemy open to breaking for good.
  if (ZombieAI* ai = ai_.Get(); ai && ai->vulnerable()) {
    ai->SetVulnerable(false);
    if (a) a->SetBool(H::vulnerable, false);
  }
  // Cleared before the brain is told, so attackPlaying() already reads false inside OnEndAttack.
  // AttackRoutine checks it too, to leave after a hit or grab.
  attackPlaying_ = false;
  if (ZombieAI* ai = ai_.Get()) ai->OnEndAttack();
  StopAllRoutines();
  // The crawl has to restart after StopAllRoutines, which would otherwise end the new SlowCrawl
  // routine as well.
  if (ZombieAI* ai = ai_.Get())
    if (ai->crawling() && useSlowCrawl) SetCrawling(true);
}

// Dropping the remaining moves is what lets EndAttack get past its check for a queued one.
void AIAnim::ForceEndAttack() {
  attackSequence_.clear();
  queuedAttack_.clear();
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::vulnerable, false);
  EndAttack();
}

void AIAnim::Swing() { Pulse(H::swing); }

// --- Falls, hits and stun -----------------------------------------------------------------------

void AIAnim::Fall(FallType type, Action knockedDownCallback, Action getUpCallback) {
  // Checked before the callbacks are stored, so a refused fall cannot replace those of the fall in
  // progress.
  if (knockedDown_) return;
  if (knockedDownCallback) knockedDownCallback_ = std::move(knockedDownCallback);
  if (getUpCallback) getUpCallback_ = std::move(getUpCallback);
  Fall(type);
}

void AIAnim::Fall(FallType type) {
  world().log().Infof("FALL... falltype: {}", engine::EnumToString(type));
  if (knockedDown_) return;
  int id = static_cast<int>(type);
  if (type == FallType::Random) id = world().random().Range(0, std::max(deathVariations, 1));
  Fall(id);
}

// Two flags follow a fall: falling_ lasts until OnKnockedDown reports the body down, knockedDown_
// until Getup starts the rise. While knockedDown_ is set, further falls are refused. Movement and
// rotation wait for OnGetUp.
void AIAnim::Fall(int id) {
  if (knockedDown_) return;
  if (engine::Animator* a = anim_.Get()) {
    a->SetInteger(H::fallID, id);
    a->SetBool(H::knockedDown, true);
  }
  if (ZombieAI* ai = ai_.Get()) {
    ai->SetCanMove(false);
    ai->SetCanRotate(false);
    ai->SetHealthKnockedDown(true);
  }
  knockedDown_ = true;
  falling_ = true;
}

void AIAnim::SetFallType(FallType type) {
  int id = static_cast<int>(type);
  if (type == FallType::Random) id = world().random().Range(0, std::max(deathVariations, 1));
  if (engine::Animator* a = anim_.Get()) a->SetInteger(H::fallID, id);
}

void AIAnim::MeleeImpact(MeleeImpactType type, float knockDownTime) {
  // Stored before the fall because OnKnockedDown reads it later: a time of 2 gets the body up 2 to
  // 3 seconds after it lands.
  getupTimer_ = knockDownTime;
  switch (type) {
    case MeleeImpactType::Light: Impact(lightImpactID, 1.0f); break;
    case MeleeImpactType::Medium: Impact(mediumImpactID, 1.0f); break;
    case MeleeImpactType::Heavy: Fall(heavyImpactID); break;
    case MeleeImpactType::HeavyHook: Fall(heavyHookImpactID); break;
  }
}

void AIAnim::Impact() {
  // A random flinch is skipped during a fall. The overload with an id has no such check, so light
  // and medium melee hits still show.
  if (falling_) return;
  engine::Random& r = world().random();
  const int id = r.Range(0, std::max(hitVariations, 1));
  Impact(id, r.Range(minMaxHitLayerWeight.x, minMaxHitLayerWeight.y));
}

void AIAnim::Impact(int id, float weight) {
  engine::Animator* a = anim_.Get();
  if (a) {
    a->SetInteger(H::randomSeed, id);
    a->SetBool(H::hit, true);
  }
  SetLayerWeight(hitLayer, weight);
  // The flag drops on the game clock, also in pause; a later life's flag is not this one's.
  const std::uint64_t life = ai_ ? ai_->life() : 0;
  Manager::CallLater(*this, [this, life] {
    if (ai_ && ai_->life() != life) return;
    if (engine::Animator* an = anim_.Get()) an->SetBool(H::hit, false);
  }, 0.05f);
}

void AIAnim::SetStunned(bool on) {
  stunned_ = on;
  engine::Animator* a = anim_.Get();
  if (on) {
    // Update writes no speed while the enemy is stunned, so this zero holds until the stun ends.
    if (a) a->SetFloat(H::speed, 0.0f);
    SetLayerWeight(actionsLayer, 1.0f);
  }
  if (a) a->SetBool(H::stunned, on);
}

void AIAnim::ResetNormalizedTime() {
  engine::Animator* a = anim_.Get();
  if (!a) return;
  const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  if (info.fullPathHash != 0) a->Play(info.fullPathHash, 0, 0.0f);
}

// Switching off only drops the flag. SlowCrawlRoutine notices it at its next check, within about
// 0.05 seconds, gives movement back and ends.
void AIAnim::SetCrawling(bool on) {
  crawling_ = on;
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::crawling, on);
  if (on && useSlowCrawl && gameObject().activeInHierarchy())
    StartRoutine(SlowCrawlRoutine(), "SlowCrawl");
}

// Lets the body move only during the pulling part of the crawl clip. At normalized time 3.6 the
// phase is 0.6 and it moves; at 3.9 it is 0.9 and it stops. The armed flag limits the drag sound
// to one per pull.
engine::Routine AIAnim::SlowCrawlRoutine() {
  bool armed = true;
  for (;;) {
    ZombieAI* ai = ai_.Get();
    if (!ai) co_return;
    if (!crawling_) {
      ai->SetCanMove(true);
      co_return;
    }
    engine::Animator* a = anim_.Get();
    // While the enemy is down or stunned, movement is left alone, so this routine cannot undo the
    // block set by Fall.
    if (a && !knockedDown_ && !stunned_ && ai->moving()) {
      const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
      if (info.fullPathHash == H::crawlState || info.shortNameHash == H::crawlState) {
        const float phase = std::fmod(info.normalizedTime, 1.0f);
        if (phase > 0.44f && phase < 0.85f) {
          ai->SetCanMove(true);
          if (armed && ai->speed() > 0.1f) {
            armed = false;
            if (AudioManager* au = Manager::audioManager())
              au->PlayZombieSlowDragSound(transform().position());
          }
        } else {
          ai->SetCanMove(false);
          armed = true;
        }
      }
    }
    co_await engine::WaitForSeconds{0.05f};
  }
}

// Movement is switched off here and OnRageEnd does not switch it on again; it only runs the
// callback. An empty callback keeps the one stored earlier.
void AIAnim::Rage(Action rageCallback) {
  engine::Random& r = world().random();
  if (ZombieAI* ai = ai_.Get()) ai->SetCanMove(false);
  if (engine::Animator* a = anim_.Get())
    a->SetInteger(H::randomSeed, r.Range(0, std::max(rageVariations, 1)));
  SetLayerWeight(actionsLayer, r.Range(minMaxHitLayerWeight.x, minMaxHitLayerWeight.y));
  Pulse(H::raging);
  if (rageCallback) rageCallback_ = std::move(rageCallback);
}

void AIAnim::EndIdle(Action onIdleEnd) {
  if (onIdleEnd) onIdleEnd_ = std::move(onIdleEnd);
  // A second call during the ending may replace the callback but does not start another routine.
  if (endingIdle_) return;
  if (ZombieAI* ai = ai_.Get()) ai->SetCanMove(false);
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::idling, false);
  StartRoutine(IdleEndRoutine(), "IdleEnd");
}

engine::Routine AIAnim::IdleEndRoutine() {
  endingIdle_ = true;
  // If the EndIdle clip never reaches 95 percent, or there is no animator, the idle still ends
  // after five seconds and the callback runs.
  float timeout = 5.0f;
  while (endingIdle_) {
    engine::Animator* a = anim_.Get();
    bool done = timeout <= 0.0f;
    if (a && !done) {
      const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
      done = info.IsTag("EndIdle") && info.normalizedTime >= 0.95f;
    }
    if (done) break;
    co_await engine::NextFrame{};
    timeout -= world().time().deltaTime();
  }
  // Cleared before the callback runs, so the callback may call EndIdle again without being turned
  // away.
  endingIdle_ = false;
  SetIdleEnded();
}

void AIAnim::SetIdleEnded() {
  if (ZombieAI* ai = ai_.Get()) ai->SetTargetable(true);
  // A buried enemy is out of the ground now.
  if (!isActive_) ActivatePhysics(true);
  Action cb = std::move(onIdleEnd_);
  // The callback is taken out of the field before it runs, so it can store a new one without that
  // being wiped afterwards. A moved-from std::function has no guaranteed state, hence the explicit
  // null.
  onIdleEnd_ = nullptr;
  if (cb) cb();
}

void AIAnim::PerformAction(ObstacleType type) {
  switch (type) {
    case ObstacleType::PassUnder: Pulse(H::goUnder); break;
    case ObstacleType::PassOver: Pulse(H::goOver); break;
    case ObstacleType::DropDown: Pulse(H::goDown); break;
  }
}

void AIAnim::OnSpit(engine::Vec3 /*target*/) { RangedAttack(); }

void AIAnim::RangedAttack() {
  FXManager* fx = Manager::fx();
  if (!fx) return;
  // Without a head bone, the stream starts at the enemy's own position.
  engine::Transform* head = headBone.Get();
  fx->PoisonStream(head ? head->position() : transform().position(), transform().rotation());
}

// Sets the move and the fighting state but starts no AttackRoutine, so no impact events fire from
// this path.
void AIAnim::LungeAttack() {
  if (engine::Animator* a = anim_.Get()) a->SetInteger(H::attackID, 2);
  Set(AIState::Attacking);
}

void AIAnim::AttackEvent() {
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::attacking, true);
}

// --- Animation events ---------------------------------------------------------------------------

void AIAnim::OnKnockedDown() {
  world().log().Info("$N- ON KNOCKED DOWN!");
  falling_ = false;
  if (ZombieAI* ai = ai_.Get()) ai->OnBodyKnockedDown();
  Action cb = std::move(knockedDownCallback_);
  knockedDownCallback_ = nullptr;
  if (cb) cb();
  // The get-up is delayed, and the enemy may die or be spawned again in the meantime. The captured
  // life number and isDead keep an old timer from raising it.
  const std::uint64_t life = ai_ ? ai_->life() : 0;
  Manager::CallLater(*this, [this, life] {
    if (ai_ && (ai_->life() != life || ai_->isDead)) return;
    Getup();
  }, getupTimer_ + world().random().Range(0.0f, 1.0f));
}

void AIAnim::Getup() {
  world().log().Info("$N- GET UP!");
  knockedDown_ = false;
  if (engine::Animator* a = anim_.Get()) a->SetBool(H::knockedDown, false);
  // Zeroed so that a later fall with no time of its own waits only the random 0 to 1 second.
  getupTimer_ = 0.0f;
}

void AIAnim::OnGetUp() {
  world().log().Info("$N- ON GET UP!");
  knockedDown_ = false;
  if (ZombieAI* ai = ai_.Get()) {
    ai->SetHealthKnockedDown(false);
    // If a stun is still running when the body is up, movement and rotation stay off here.
    if (!stunned_) {
      ai->SetCanRotate(true);
      ai->SetCanMove(true);
    }
  }
  Action cb = std::move(getUpCallback_);
  getUpCallback_ = nullptr;
  if (cb) cb();
}

void AIAnim::OnRageEnd() {
  Action cb = std::move(rageCallback_);
  rageCallback_ = nullptr;
  if (cb) cb();
}

// --- Speed --------------------------------------------------------------------------------------

void AIAnim::Update() {
  ZombieAI* ai = ai_.Get();
  engine::Animator* a = anim_.Get();
  if (!ai || !a) return;
  if (stunned_) {
    // Zeros push the old speeds out of the ring, so the average climbs from rest after the stun.
    if (speedBufferSize > 1) PushSpeed(0.0f);
    return;
  }
  // Here the animator gets the full speed or zero instead of the average, and the ring is not fed.
  if ((crawling_ && useSlowCrawl && !ai->inAttackRange()) || !ai->facingDirection()) {
    a->SetFloat(H::speed, ai->moving() ? ai->maxSpeed() : 0.0f);
    return;
  }
  float s = ai->speed();
  if (speedBufferSize > 1) {
    PushSpeed(s);
    float sum = 0.0f;
    for (float v : speedRing_) sum += v;
    // With three slots starting at zero, a steady speed of 3 reads as 1, 2 and then 3 on
    // successive frames.
    s = sum / static_cast<float>(speedBufferSize);
  }
  a->SetFloat(H::speed, s);
}

void AIAnim::ResetSpeeds() {
  // At least one slot is kept, so the modulo in PushSpeed never divides by zero.
  speedRing_.assign(static_cast<size_t>(std::max(speedBufferSize, 1)), 0.0f);
  speedHead_ = 0;
}

void AIAnim::PushSpeed(float s) {
  // speedBufferSize is public and may change at run time; the ring is then rebuilt and its history
  // lost.
  if (speedRing_.size() != static_cast<size_t>(std::max(speedBufferSize, 1))) ResetSpeeds();
  speedRing_[speedHead_] = s;
  speedHead_ = (speedHead_ + 1) % speedRing_.size();
}

std::vector<float> AIAnim::speedQueue() const {
  std::vector<float> out;
  // After a write the head points at the oldest entry, so with three slots and the head at 1 the
  // order is 1, 2, 0.
  for (size_t i = 0; i < speedRing_.size(); ++i)
    out.push_back(speedRing_[(speedHead_ + i) % speedRing_.size()]);
  return out;
}

}  // namespace vorlane
