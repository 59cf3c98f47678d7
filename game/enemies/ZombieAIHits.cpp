// The enemy brain's hits, stun, falls and death, and its side of the body's health.
#include "engine/base/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/InjuryType.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

using engine::Vec3;

// --- The body's health --------------------------------------------------------------------------

Health* ZombieAI::health() const { return gameObject().GetComponent<Health>(); }

// Gives the health its limits from the enemy's own fields. The Ghoul's two callbacks capture a
// bare this, so they must not be called once the brain is gone.
void ZombieAI::HealthCreated() {
  if (Health* h = health()) {
    h->SetupMotion(this);
    h->InitValues(maxHealth, regenerateSpeed, stunThreshold, composureSpeed, stunResistance);
  }
  // A Ghoul flees the player's pick.
  if (zombieType == EnemyType::Ghoul)
    if (ITargetable* t = iTarget()) {
      t->onTargetedDelegate = [this] { OnTargeted(); };
      t->onUnTargetedDelegate = [this] { OnUnTargeted(); };
    }
}

void ZombieAI::HealthStarted() {
  if (Health* h = health()) h->OnEnemyStart();
}

void ZombieAI::HealthCleared() {
  if (Health* h = health()) h->ClearStatusEffects();
}

void ZombieAI::OnBodyKnockedDown() {
  if (Health* h = health()) h->OnKnockedDown();
}

void ZombieAI::SetHealthKnockedDown(bool on) {
  if (Health* h = health()) h->SetKnockedDown(on);
}

// A break anywhere in the chain from health to targetable to aim transform falls back to the
// enemy's own position, so callers such as LeaveDeathMark get a usable point.
Vec3 ZombieAI::TargetPoint() const {
  if (Health* h = health())
    if (ITargetable* t = h->iTarget.Get())
      if (engine::Transform* aim = t->targetTransform.Get()) return aim->position();
  return Position();
}

bool ZombieAI::DecapInjury() const {
  const Health* h = health();
  return h && h->injury() == InjuryType::Decap;
}

ITargetable* ZombieAI::iTarget() const {
  Health* h = health();
  return h ? h->iTarget.Get() : nullptr;
}

void ZombieAI::SetTargetActive(bool on) {
  if (ITargetable* t = iTarget()) t->SetActive(on);
}

void ZombieAI::OnMarkerTargeted(bool on) {
  if (ITargetable* t = iTarget()) {
    if (on) t->OnTargeted();
    else t->OnUntargeted();
  } else if (zombieType == EnemyType::Ghoul) {
    // Without a targetable side, what its callbacks would do.
    if (on) OnTargeted();
    else OnUnTargeted();
  }
}

// The targetable side's answer wins, and targetable_ counts just when there is none. SetTargetable
// writes both to keep them in step.
bool ZombieAI::targetable() const {
  const ITargetable* t = iTarget();
  return t ? t->targetable() : targetable_;
}

void ZombieAI::SetTargetable(bool on) {
  targetable_ = on;
  if (ITargetable* t = iTarget()) t->SetTargetable(on);
}

void ZombieAI::HitPlayer(float power, Vec3 force, const StatusEffect* effect) {
  world().log().Infof("enemy[{}] hits the player: {}", id(), power);
  if (Health* h = PlayerManager::playerHealth()) h->OnHit(power, force, effect);
}

bool ZombieAI::Traces() const { return world().System<ManagerState>().showTraces; }

// --- Shots and blows ----------------------------------------------------------------------------

void ZombieAI::OnImpact(Vec3 impact, bool strongAttack, bool /*headshot*/) {
  if (isDead || disabled_ || life_ == 0) return;
  if (!targetable()) SetTargetable(true);
  int frames = 0;
  if (attackInProgress_) {
    // An ordinary shot during an attack that isn't open to interruption brings the sound and the
    // alert, but no push and no flinch.
    if (!vulnerable_ && !strongAttack) {
      PlayHitSound();
      SetToAttack();
      return;
    }
    // Cleared at once, so one vulnerable window yields one such hit.
    vulnerable_ = false;
    if (Health* h = health()) h->OnVulnerableHit(impact);
    // Normalising drops the shot's own strength: an interrupt pushes with a fixed force, and just
    // the direction comes from the impact.
    impactForce_ = engine::Normalize(impact) * Settings::FORCE_INTERUPT;
    frames = Settings::FRAMES_INTERUPT;
  } else {
    if (AIAnim* d = animController_.Get()) d->Impact();
    impactForce_ = impact;
    frames = numberOfFramesToApplyImpactForce;
  }
  impactFrames_ = invTotalImpactFrames_ = frames;
  PlayHitSound();
  SetToAttack();
}

void ZombieAI::PlayImpactAnimation(int id, float weight) {
  if (AIAnim* d = animController_.Get()) d->Impact(id, weight);
}

// The force is the change of velocity still needed, held to maxForce on x and z: wanting 5 while
// moving at 1 gives 4, cut to 3 if maxForce is 3.
void ZombieAI::Move(Vec3 direction) {
  Vec3 v = direction - velocity_;
  v.x = engine::mathf::Clamp(v.x, -maxForce, maxForce);
  v.z = engine::mathf::Clamp(v.z, -maxForce, maxForce);
  heading = steeringForce_ = v;
}

// Damage comes first, since a killing blow needs nothing but the push. Otherwise the type of blow
// sets the length of the push, the knock-down, the delay before the next attack and the damage the
// enemy passes on to others it is thrown against.
void ZombieAI::ApplyMeleeImpact(MeleeImpactType type, int dmg, Vec3 force, bool crit) {
  if (disabled_ || isDead || life_ == 0) return;
  impactForce_ = force;
  if (Health* h = health()) {
    if (h->ApplyDamage(dmg, false, crit)) {
      // The death came through the health; only the push is left to give.
      impactFrames_ = invTotalImpactFrames_ = Settings::FRAMES_MELEE_IMPACT;
      return;
    }
  }
  if (Traces())
    world().log().Infof("$N- APPLY MELEE IMPACT --- {}", engine::EnumToString(type));
  AIAnim* d = animController_.Get();
  // Read before the switch, because a heavy blow removes the stun and still has to know that there
  // was one.
  const bool wasStunned = d && d->stunned();
  float knockDown = 0.0f;
  float cooldown = 0.15f;
  bool endAttack = false;
  switch (type) {
    case MeleeImpactType::Light: impactFrames_ = Settings::FRAMES_MELEE_IMPACT; break;
    case MeleeImpactType::Medium:
      impactFrames_ = Settings::FRAMES_MELEE_IMPACT_MEDIUM;
      juiced_ = true;
      // OnCollisionEnter deals this to another enemy hit during the push. A medium blow of 50
      // leaves 12 after the cut to a whole number, a heavy one 25.
      juicedDamage_ = static_cast<int>(static_cast<float>(dmg) * 0.25f);
      endAttack = true;
      cooldown = 0.25f;
      break;
    case MeleeImpactType::Heavy:
    case MeleeImpactType::HeavyHook:
      impactFrames_ = Settings::FRAMES_MELEE_IMPACT_HEAVY;
      knockDown = wasStunned ? 2.0f : 1.0f;
      juiced_ = true;
      juicedDamage_ = static_cast<int>(static_cast<float>(dmg) * 0.5f);
      endAttack = true;
      cooldown = 0.33f;
      if (wasStunned) {
        // While this is on, RotateTowardHeading turns the enemy to the player with a limit of 35,
        // even if its rotation is otherwise switched off.
        hitHard_ = true;
        RemoveStun();
      }
      break;
  }
  if (endAttack) {
    if (attackInProgress_) ForceEndAttack();
    else OnEndAttack();
  }
  invTotalImpactFrames_ = impactFrames_;
  // The stun is asked for again, since the switch may have removed it. An enemy still stunned gets
  // its cool-down from SetStunned when the stun ends.
  if (!(d && d->stunned())) {
    canAttack_ = false;
    AddToAttackCooldown(cooldown);
  }
  MeleeImpactType shown = type;
  if (type == MeleeImpactType::Medium &&
      (zombieType == EnemyType::Walker || zombieType == EnemyType::Spitter ||
       zombieType == EnemyType::FatWalker || zombieType == EnemyType::Burnt)) {
    // For these types a medium blow is played as a heavy one with a knock-down of 0.5. The push
    // frames and the juiced damage keep their medium values.
    if (d && d->stunned()) RemoveStun();
    shown = MeleeImpactType::Heavy;
    knockDown = 0.5f;
  }
  if (d) d->MeleeImpact(shown, knockDown);
  SetToAttack();
}

void ZombieAI::RemoveStun() {
  if (Health* h = health()) h->RemoveStun();
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
}

// Crawling or falling is tested first, so a vulnerable crawler gives 2, not 3.
int ZombieAI::stunID() const {
  const AIAnim* d = animController_.Get();
  if (crawling_ || (d && d->falling())) return 2;
  if (vulnerable_) return 3;
  return 1;
}

// Each call gives the whole impactForce_ again, so 3 frames push three times. The last one also
// ends the juiced state, which limits passing damage on to the time of the push. An enemy without
// a driver is pushed as well.
void ZombieAI::ApplyImpactPush() {
  AIAnim* d = animController_.Get();
  if (!d || d->isActivated())
    if (engine::Rigidbody* rb = rigid_.Get()) rb->AddForce(impactForce_, engine::ForceMode::Impulse);
  if (--impactFrames_ <= 0) {
    impactFrames_ = 0;
    hitHard_ = false;
    juiced_ = false;
    juicedDamage_ = 0;
  }
}

// Switching on halts routines, attack and motion; switching off restores the flags first and then
// alerts the enemy again.
void ZombieAI::SetStunned(bool value) {
  AIAnim* d = animController_.Get();
  if (value) {
    canMove_ = false;
    SetCanRotate(false);
    if (d) d->SetStunned(true);
    StopAllBrainRoutines();
    if (state == AIState::Attacking && attackInProgress_) ForceEndAttack();
    // The brain's own velocity has to go with the body's, because ApplySteeringForce works out its
    // next push from it.
    velocity_ = engine::vec3::zero;
    speed_ = 0.0f;
    if (engine::Rigidbody* rb = rigid_.Get()) {
      rb->SetVelocity(engine::vec3::zero);
      rb->SetAngularVelocity(engine::vec3::zero);
    }
    if (useStrafe_ && d) d->SetCircling(0.0f);
    if (FXManager* fx = Manager::fx()) fx->StunEvent(*this);
    return;
  }
  // A stun can end while the enemy is still down. Its flags then stay as they are, so a lying body
  // doesn't start to walk or turn.
  if (!(d && d->knockedDown())) {
    canRotate_ = true;
    canMove_ = true;
  }
  if (d) d->SetStunned(false);
  StopAllBrainRoutines();
  if (d) d->ResetNormalizedTime();
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
  SetToAttack();
  // A fight the stun broke off goes on: the stop above ended whatever cool-down or recovery
  // was running, so one starts again.
  if (state == AIState::Attacking && !isDead) {
    move_ = true;
    if (!canAttack_) StartAttackCooldown(1.0f, true);
  }
}

// --- Falls and crawling -------------------------------------------------------------------------

void ZombieAI::Fall(FallType type) {
  AIAnim* d = animController_.Get();
  // Just the first collapse into a crawl, with allowCrawl on, changes how the enemy fights. Any
  // other fall is left to the driver.
  if (!allowCrawl || type != FallType::CollapseToCrawl || crawling_) {
    if (d) d->Fall(type);
    return;
  }
  canAttack_ = false;
  ClearMovementDelegates();
  StopAllBrainRoutines(false);
  if (useStrafe_) {
    useStrafe_ = false;
    if (d) d->SetCircling(0.0f);
  }
  move_ = false;
  if (d) {
    // MakeCrawler is for the change of body, FallToCrawlCallback for taking up the fight again.
    // Without a driver both run at once, in that order.
    d->Fall(FallType::CollapseToCrawl, [this] { MakeCrawler(); }, [this] { FallToCrawlCallback(); });
  } else {
    MakeCrawler();
    FallToCrawlCallback();
  }
}

void ZombieAI::MakeCrawler() {
  SetCrawling(true);
  // Written directly instead of through SetState, so FallToCrawlCallback's SetState comes from
  // Alert and not from Attacking.
  state = AIState::Alert;
}

void ZombieAI::FallToCrawlCallback() {
  world().log().Info("FFallToCrawlCallback!!!!!!!!!!!!");
  // From here on StartAttack takes the seeking style for this enemy, even if it used the simple
  // one when upright.
  useSimpleAttack = false;
  if (!isDead) SetState(AIState::Attacking);
}

// --- Death --------------------------------------------------------------------------------------

void ZombieAI::OnDeath(FallType type) {
  if (isDead) return;
  world().log().Info("$N ON DEATH");
  // A token kept by a corpse would hold back each enemy that has to wait for it.
  if (Attacker == this) Attacker = nullptr;
  if (FXManager* fx = Manager::fx()) fx->CancelStunEvent(*this);
  StopAllBrainRoutines(false);
  // Killed while holding the player: its attack never ends, so it lets go here, or the player
  // would stay held with the controls off.
  const bool holding = attackInProgress_ && !grabInProgress_ && currentAttack_ &&
                       currentAttack_->type == AttackType::Grab;
  if (holding)
    if (PlayerMotion* m = PlayerManager::motion(); m && m->grabbed()) GrabRelease();
  // Both flags are cleared after the test for a held player, which is worked out from them.
  attackInProgress_ = false;
  grabInProgress_ = false;
  SetTargetActive(false);
  if (AIAnim* d = animController_.Get()) d->SetFallType(type);
  SetState(AIState::Dead);
}

void ZombieAI::Die() {
  move_ = false;
  // Routines and path answers check this flag, so setting it stops those that are still waiting as
  // soon as they wake.
  isDead = true;
  canMove_ = false;
  ReleasePath();
  // An answer to a path asked for in life must not wake the corpse.
  ClearPathCallback();
  onPathComplete = nullptr;
  heading = steeringForce_ = engine::vec3::zero;
  if (engine::Rigidbody* rb = rigid_.Get()) {
    // A kinematic body isn't driven by velocity, so there is nothing to clear on it.
    if (!rb->isKinematic) {
      rb->SetVelocity(engine::vec3::zero);
      rb->SetAngularVelocity(engine::vec3::zero);
    }
  }
  DetectionEnable(false);
  if (AlertRadius* a = alertRadius_.Get()) a->Enable(false);
  if (ItemManager* items = Manager::itemManager()) items->RandomDrop(randomLootDrop, Position());
  if (entry)
    if (EnemySpawnManager* m = Manager::enemyList()) m->Kill(*this);
}

void ZombieAI::OnDeathAnimationEnd() {
  // The first call leaves the state at Disabled, so a repeated one adds no second mark.
  if (state == AIState::Disabled) return;
  juiced_ = false;
  canMove_ = false;
  juicedDamage_ = 0;
  LeaveDeathMark();
  SetState(AIState::Disabled);
}

// The bounds point closest to a spot 100 below the enemy gives the collider's lowest height, and
// the mark goes 0.1 above it. The x and z come from the aim point, which can lie away from the
// root of a fallen body.
void ZombieAI::LeaveDeathMark() {
  FXManager* fx = Manager::fx();
  if (!fx) return;
  const Vec3 pos = Position();
  float bottom = pos.y;
  if (engine::Collider* c = gameObject().GetComponent<engine::Collider>())
    bottom = c->ClosestPointOnBounds(pos + engine::vec3::down * 100.0f).y;
  const Vec3 aim = TargetPoint();
  fx->SpawnDeathMark(Vec3(aim.x, bottom + 0.1f, aim.z));
  if (DecapInjury()) {
    const Vec3 ahead = Vec3(aim.x, bottom + 0.1f, aim.z) + Forward() * 1.5f;
    fx->SpawnDeathMark(ahead);
  }
}

engine::Routine ZombieAI::FadeAndDespawn() {
  SetTargetable(false);
  co_await engine::WaitForSeconds{3.0f};
  for (int c = 1; c <= 20; ++c) {
    if (c > 1) co_await engine::WaitForSeconds{0.1f};
    // The steps grow from 0.003 to 0.06 and add up to 0.63 over about 1.9 seconds. World space
    // keeps the way straight down however the body lies.
    transform().Translate(engine::vec3::down * (0.003f * static_cast<float>(c)), engine::Space::World);
  }
  HealthCleared();
  // An enemy that belongs to an area goes back through the manager; without an area or a manager
  // the object is simply switched off.
  if (entry && entry->area) {
    if (EnemySpawnManager* m = Manager::enemyList()) {
      m->DeSpawnEnemy(this);
      co_return;
    }
  }
  gameObject().SetActive(false);
}

}  // namespace vorlane
