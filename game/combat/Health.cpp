/*
 * Keeps one body's hit points and composure, and takes it through hits, healing, recovery and
 * death. A shot's record passes through AddStatusEffects and then returns to a pool, while an
 * attack given as an amount goes through ApplyDamageToPlayer and Add. Both kinds of hit stamp the
 * last damage time, which holds back the regeneration routine; the composure routine refills what
 * stuns and vulnerable hits drain. Flags such as _runningRegen and _resistingStun keep each
 * routine from being started twice, and dead_ ends their loops. Code that finds a body dead sets
 * dead_ and zeroes health_ before calling Die. The pool, the enemy panel's body and the font sizes
 * belong to the World, not to a body.
 */
#include "game/combat/Health.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/Label.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/fx/FXManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/HUDText.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Health)

namespace {

// What every body of one World shares: the spare hit records, the body the enemy panel
// shows, the user interface and the font sizes.
class HealthShared : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  // Filled at the back and emptied from the front, so the record that has rested longest is used
  // next.
  std::deque<HitEffectInfoPtr> hitEffectInfoBin;
  // Decides which body may write to the enemy panel; the others leave it alone.
  engine::Ref<Health> targetHealth;
  engine::Ref<UIManager> uiManager;
  // Zero means no body of this World has filled in the three sizes yet.
  float smallFontSize = 0.0f;
  float medFontSize = 0.0f;
  float largeFontSize = 0.0f;
};

// Null when there is no current World; callers then answer with a new record, null or zero, or do
// nothing.
HealthShared* Shared() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<HealthShared>() : nullptr;
}

const engine::Color kPoisonGreen = engine::Color::green;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared values

HitEffectInfoPtr Health::CreateHitEffectInfo() {
  HealthShared* s = Shared();
  if (!s || s->hitEffectInfoBin.empty()) return std::make_unique<HitEffectInfo>();
  HitEffectInfoPtr h = std::move(s->hitEffectInfoBin.front());
  s->hitEffectInfoBin.pop_front();
  return h;
}

void Health::RecycleHitEffectInfo(HitEffectInfoPtr hitInfo) {
  if (!hitInfo) return;
  // Cleared on the way in, so CreateHitEffectInfo can hand a pooled record out as it is.
  hitInfo->Reset();
  if (HealthShared* s = Shared()) s->hitEffectInfoBin.push_back(std::move(hitInfo));
}

int Health::hitEffectInfoBinSize() {
  HealthShared* s = Shared();
  return s ? static_cast<int>(s->hitEffectInfoBin.size()) : 0;
}

Health* Health::targetHealth() {
  HealthShared* s = Shared();
  return s ? s->targetHealth.Get() : nullptr;
}

void Health::SetTargetHealth(Health* h) {
  if (HealthShared* s = Shared()) s->targetHealth = h;
}

UIManager* Health::uiManager() {
  HealthShared* s = Shared();
  if (!s) return nullptr;
  // Asked for again on each call as long as the reference is empty, so a body that wakes before
  // the user interface does not leave it null for good.
  if (!s->uiManager) s->uiManager = Manager::ui();
  return s->uiManager.Get();
}

float Health::SMALL_FONT_SIZE() {
  HealthShared* s = Shared();
  return s ? s->smallFontSize : 0.0f;
}
float Health::MED_FONT_SIZE() {
  HealthShared* s = Shared();
  return s ? s->medFontSize : 0.0f;
}
float Health::LARGE_FONT_SIZE() {
  HealthShared* s = Shared();
  return s ? s->largeFontSize : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Creation and set-up

void Health::Read(engine::Fields& f) {
  f.field("turnOffHitForce", turnOffHitForce)
      .ref("iTarget", iTarget)
      .ref("playerEffectNode", playerEffectNode)
      .field("stopRegenAtIncrements", stopRegenAtIncrements)
      .field("regenerationIncrement", regenerationIncrement)
      .field("regenInterval", regenInterval)
      .field("SecondsToStartRegen", SecondsToStartRegen)
      .field("resistInterval", resistInterval)
      .field("composureSpeed", composureSpeed)
      .field("stunResistance", stunResistance)
      .field("regenerateSpeed", regenerateSpeed)
      .field("resilience", resilience)
      .field("invincible", invincible)
      .field("allowInjury", allowInjury)
      .field("maxHealth", maxHealth_)
      .ref("neckBone", neckBone)
      .ref("headBone", headBone)
      .ref("lUpperArmBone", lUpperArmBone)
      .ref("lLowerArmBone", lLowerArmBone)
      .ref("lUpperLegBone", lUpperLegBone)
      .ref("rUpperLegBone", rUpperLegBone)
      .field("damageSignals", damageSignals)
      .field("dieSignals", dieSignals);
}

void Health::Awake() {
  HealthShared* s = Shared();
  // The first body to wake sets the sizes for the whole World; later ones find them set.
  if (s && s->smallFontSize == 0.0f) {
    s->smallFontSize = Settings::SMALL_FONT_MULTIPLIER;
    s->medFontSize = Settings::MEDIUM_FONT_MULTIPLIER;
    s->largeFontSize = Settings::LARGE_FONT_MULTIPLIER;
  }
  // Read once per object, not per spawn: a body reused for another life keeps the scales its bones
  // had when it first woke.
  if (neckBone) defaultNeckScale_ = neckBone->localScale();
  if (headBone) defaultHeadScale_ = headBone->localScale();
  if (lUpperArmBone) defaultUpperArmScale_ = lUpperArmBone->localScale();
  if (lLowerArmBone) defaultLowerArmScale_ = lLowerArmBone->localScale();
  if (lUpperLegBone) defaultLeftLegScale_ = lUpperLegBone->localScale();
  if (rUpperLegBone) defaultRightLegScale_ = rUpperLegBone->localScale();
  uiManager();
  if (playerEffectNode) hudText = playerEffectNode->gameObject().GetComponent<HUDText>();
}

bool Health::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first message and shared by every body.
  static const engine::MessageTable<Health> table =
      engine::MessageTable<Health>().On("OnKnockedDown", &Health::OnKnockedDown);
  return table.Dispatch(*this, name, arg);
}

void Health::OnPlayerStart() {
  // Must come before SetMaxHealth and ShowHealth, which both treat the player's body differently.
  isPlayer_ = true;
  ClearStatusEffects();
  StopStatusRoutine();
  _runningRegen = false;
  _updatingEffects = false;
  dead_ = false;
  diedThisLife_ = false;
  PlayerData* pd = PlayerManager::playerData();
  SetMaxHealth(pd ? static_cast<float>(pd->maxHealth()) : maxHealth_);
  const float fraction = pd ? pd->HealthStartingPercentage : 1.0f;
  // Whole points, rounded down: a maximum of 150 at a fraction of 0.25 starts at 37, not 37.5.
  health_ = std::trunc(maxHealth_ * fraction);
  ShowHealth();
  // Comes after health_ is set, because the limit is counted from current health.
  SetMaxRegeneration();
  if (pd) regenerateSpeed = pd->regen();
}

void Health::OnUnpause() {
  PlayerData* pd = PlayerManager::playerData();
  if (pd) SetMaxHealth(static_cast<float>(pd->maxHealth()));
  SetMaxRegeneration();
  if (pd) regenerateSpeed = pd->regen();
  // SetMaxHealth may already have tried this with the old speed, and at zero such a routine ends
  // at once; now the new speed is in place. A routine still running is left alone.
  StartRegeneration();
}

void Health::InitValues(int maxHealth, float regenSpeed, float stunThreshold, float composure,
                        float stunResist) {
  // Only stores the tuning. Health and composure are filled from it in OnEnemyStart, so this has
  // to run before the spawn for the new maximums to count.
  maxHealth_ = static_cast<float>(maxHealth);
  regenerateSpeed = regenSpeed;
  maxComposureLevel = stunThreshold;
  composureSpeed = composure;
  stunResistance = stunResist;
}

void Health::OnEnemyStart() {
  dead_ = false;
  diedThisLife_ = false;
  _injuryInProgress = false;
  _stunned = false;
  _runningRegen = false;
  _resistingStun = false;
  _updatingEffects = false;
  _knockedDown = false;
  // A body back from the pool starts without what its last life left: effects still held
  // (a pending decapitation would kill the fresh body) and their movement penalties.
  StopStatusRoutine();
  ClearStatusEffects();
  if (IMotion* m = iMotion()) {
    m->SetMovementPenalty(0.0f);
    m->SetStunned(false);
  }
  // An injury of the last life still under way would maim the new one.
  if (injuryRoutine_) StopRoutine(injuryRoutine_);
  injuryRoutine_ = {};
  ResetInjury();
  health_ = std::trunc(maxHealth_);
  ShowHealth();
  // Full composure, which the stun gauge shows as empty.
  composureLevel = maxComposureLevel;
}

// ---------------------------------------------------------------------------------------------
// Queries

void Health::SetHealth(int value) {
  // Taken as given, with no cap at the maximum and no death check.
  health_ = static_cast<float>(value);
  ShowHealth();
}

void Health::SetMaxHealth(float value) {
  maxHealth_ = value;
  if (isPlayer_ && stopRegenAtIncrements) {
    // The size of one regeneration step: an increment of 0.25 on a maximum of 200 gives 50.
    _healthChunk = regenerationIncrement * value;
    world().log().Warningf("[Warning]  Setting Health Chunk: {}", _healthChunk);
  }
  // Lowering the maximum cuts health down to it; raising it heals nothing by itself, but
  // regeneration is started to fill the new room.
  if (health_ > maxHealth_) health_ = maxHealth_;
  StartRegeneration();
  ShowHealth();
}

// The result is never below 0.25, even at zero health or with no maximum; 60 of 100 gives 0.75.
float Health::GetQuarterAmount() const {
  const float ratio = maxHealth_ > 0.0f ? health_ / maxHealth_ : 0.0f;
  if (ratio <= 0.25f) return 0.25f;
  if (ratio <= 0.5f) return 0.5f;
  if (ratio <= 0.75f) return 0.75f;
  return 1.0f;
}

void Health::SetMaxRegeneration() {
  // Only stepped regeneration has a step to count in; otherwise the limit is the maximum.
  if (!stopRegenAtIncrements || _healthChunk <= 0.0f) {
    maxRegeneration = maxHealth_;
    return;
  }
  // Rounds up to the end of the current step: with steps of 50, health 120 gives 3 blocks and a
  // limit of 150, while exactly 100 gives 2 and stays at 100.
  const float blocks = std::ceil(health_ / _healthChunk);
  maxRegeneration = _healthChunk * blocks;
  world().log().Infof("$N- _health: {}... Max Regen: {} ... Blocks: {} ..._healthChunk: {}",
                      health_, maxRegeneration, blocks, _healthChunk);
}

// ---------------------------------------------------------------------------------------------
// Hits

void Health::OnHit(HitEffectInfoPtr hitInfo) {
  if (!hitInfo) return;
  // Ignored hits give their record back too: every slug at a corpse would otherwise be lost.
  if (invincible) {
    RecycleHitEffectInfo(std::move(hitInfo));
    return;
  }
  if (dead_) {
    if (targetHealth() == this)
      if (UIManager* u = uiManager()) u->OnEnemyHealthUpdate(0.0f);
    RecycleHitEffectInfo(std::move(hitInfo));
    return;
  }
  // The effects are read before the record is recycled, since recycling resets it.
  const bool killed = AddStatusEffects(*hitInfo);
  if (!turnOffHitForce) {
    IMotion* m = iMotion();
    if (killed) {
      // A killing shot pushes a tenth harder and one unit upwards: a force of (10, 0, 0) becomes
      // (11, 1, 0). It returns early, as a dead body needs no recovery.
      if (m) m->OnImpact(1.1f * hitInfo->force + engine::Vec3(0.0f, 1.0f, 0.0f), false,
                         hitInfo->criticalHit);
      RecycleHitEffectInfo(std::move(hitInfo));
      return;
    }
    if (m) m->OnImpact(hitInfo->force, false, hitInfo->criticalHit);
  }
  RecycleHitEffectInfo(std::move(hitInfo));
  // RegenerateHealth adds nothing until SecondsToStartRegen have passed since this moment, so each
  // further hit restarts the wait.
  _lastDamageTime = world().time().time();
  world().log().Infof("setting new last damage time: {}", _lastDamageTime);
  if (!_resistingStun) StartComposure();
  if (!_runningRegen) StartRegeneration();
}

bool Health::ApplyDamage(int dmgAmount, bool isHeadshot, bool isCrit) {
  // A dead body takes nothing more and never dies twice.
  if (dead_) return true;
  // The stun bonus is applied first, so the floating number and the health loss both show the
  // raised amount.
  if (_stunned)
    dmgAmount = engine::mathf::RoundToInt(Settings::STUN_DAMAGE_BONUS * static_cast<float>(dmgAmount));
  if (engine::World* w = engine::World::Current(); w && w->System<ManagerState>().showTraces)
    world().log().Infof("$N Applying Damage: {} health: {} ,HS: {}", dmgAmount, health(),
                        engine::BoolName(isHeadshot));
  health_ -= static_cast<float>(dmgAmount);
  const HUDText::EntryType type = isCrit ? HUDText::EntryType::CriticalDamage : HUDText::EntryType::Damage;
  if (UIManager* u = uiManager()) {
    // The panel's body reports its damage there; for any other body the number is tied to its head
    // bone.
    if (targetHealth() == this) {
      u->OnDamage(health_, maxHealth_, false);
      u->SpawnFloatingNumbers(dmgAmount, type);
    } else {
      u->SpawnFloatingNumbers(dmgAmount, type, headBone.Get());
    }
  }
  if (health_ <= 0.0f) {
    // Set before Die, so whatever Die calls already sees a dead body with zero health.
    dead_ = true;
    health_ = 0.0f;
    _runningRegen = false;
    // A head shot dies through the Death entry its hit adds: decapitated when it ends.
    if (!isHeadshot) Die(FallType::Random);
    return true;
  }
  return false;
}

void Health::OnHit(float amount, engine::Vec3 force, const StatusEffect* effect) {
  // Amounts of zero or less are dropped whole, with their push and their effect.
  if (amount <= 0.0f || dead_) return;
  if (IMotion* m = iMotion()) m->OnImpact(force, false, false);
  if (effect) AddStatusEffect(*effect);
  // An invincible body still takes the push and the status effect, only not the damage. Fractions
  // are dropped: 7.9 costs 7.
  if (!invincible) ApplyDamageToPlayer(engine::mathf::FloorToInt(amount));
  FXManager* fx = Manager::fx();
  // Turns the effect's up direction to point along the push.
  const engine::Quat rot = engine::FromToRotation(engine::vec3::up, force);
  // Add has no lower limit, so health may be below zero here and is brought back to it.
  if (health_ <= 0.0f) {
    dead_ = true;
    health_ = 0.0f;
    _runningRegen = false;
    Die(FallType::CollapseToCrawl);
    if (fx) fx->SplatterLarge(EffectPoint(), rot);
  } else {
    if (fx) fx->Splatter(EffectPoint(), rot);
    _lastDamageTime = world().time().time();
    world().log().Infof("setting new last damage time: {}", _lastDamageTime);
    if (!_runningRegen) StartRegeneration();
  }
}

void Health::ApplyDamageToPlayer(int dmgAmount) {
  const PlayerData* pd = PlayerManager::playerData();
  const float reduction = pd ? pd->damageReduction : 0.0f;
  // The cast drops the fraction: 33 points at a reduction of 0.2 make 26.4, so 26 are taken. That
  // is over 25, so the number is bold and no slash appears.
  const int reduced = static_cast<int>((1.0f - reduction) * static_cast<float>(dmgAmount));
  Add(-reduced);
  if (reduced <= 25) {
    if (FXManager* fx = Manager::fx()) fx->Slash(EffectPoint());
    SpawnFloatingNumbers(reduced, engine::Color::red, false, LARGE_FONT_SIZE());
  } else {
    SpawnFloatingNumbers(reduced, engine::Color::red, true, LARGE_FONT_SIZE());
  }
  // Starts once, when health falls under the first step; _dying blocks a repeat until
  // RegenerateHealth reaches its limit and clears it.
  if (stopRegenAtIncrements && health_ < _healthChunk && !_dying) {
    if (CameraManager* c = Manager::cam()) c->DyingEffect(true);
    _dying = true;
  }
  damageSignals.SendSignals(*this);
}

void Health::Stun() {
  StatusEffect e;
  e.type = StatusEffectType::Stunned;
  e.duration = STUN_SECONDS;
  composureLevel = 0.0f;
  if (targetHealth() == this) ShowStunGauge(1.0f);
  // On a body already stunned the composure is still emptied, but no second effect is added, so
  // this call does not lengthen the stun.
  if (!_stunned && !dead_) AddStatusEffect(e);
}

void Health::OnVulnerableHit(engine::Vec3 force) {
  if (FXManager* fx = Manager::fx()) {
    engine::Transform* point = iTarget ? iTarget->targetTransform.Get() : nullptr;
    const engine::Vec3 at = point ? point->position() : transform().position();
    // The effect takes Euler angles: turn the push into the rotation that looks along it.
    fx->ImpactLarge(at, engine::EulerAngles(engine::LookRotation(force)));
  }
  // Takes half of what is left, 80 to 40 and then 20, and costs no health.
  composureLevel *= 0.5f;
}

void Health::Die(FallType fall) {
  world().log().Infof("$N- DIE ... fall type: {}", engine::EnumToString(fall));
  // Several paths can report the same death; this keeps the hub, the motion and the signals from
  // hearing of it twice. OnPlayerStart and OnEnemyStart clear the mark.
  if (diedThisLife_) return;
  diedThisLife_ = true;
  if (isPlayer_) {
    if (PlayerManager* hub = PlayerManager::instance()) hub->OnPlayerDeath();
    // The player collapses this way whatever fall was asked for.
    if (IMotion* m = iMotion()) m->OnDeath(FallType::CollapseToCrawl);
  } else if (IMotion* m = iMotion()) {
    m->OnDeath(fall);
  }
  // Runs backwards so that an erase does not shift entries still to be visited. The size is
  // checked again each round, and the copied pointer keeps the effect alive until it has been
  // despawned and erased. Kinds other than Stunned and Poisoned stay in the list.
  for (size_t i = statusEffects_.size(); i-- > 0;) {
    if (i >= statusEffects_.size()) continue;
    std::shared_ptr<StatusEffect> e = statusEffects_[i];
    if (e->type != StatusEffectType::Stunned && e->type != StatusEffectType::Poisoned) continue;
    DespawnEffects(*e);
    statusEffects_.erase(statusEffects_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  dieSignals.SendSignals(*this);
  if (UIManager* u = uiManager()) u->OnDeath(gameObject());
  _updatingEffects = false;
}

void Health::OnMiss() {
  if (UIManager* u = uiManager()) u->SpawnFloatingText("MISS");
}

// Does no damage: it takes ownership of the record and passes it back to the pool.
void Health::OnShotgunHit(HitEffectInfoPtr hitInfo, float /*percentHit*/, float /*hitRadius*/,
                          int /*slugs*/) {
  RecycleHitEffectInfo(std::move(hitInfo));
}

bool Health::CheckDead() {
  // Marks the body dead without running Die, and never brings one back to life.
  if (health_ <= 0.0f) dead_ = true;
  return dead_;
}

void Health::Kill(FallType fall) {
  dead_ = true;
  health_ = 0.0f;
  _runningRegen = false;
  Die(fall);
}

// ---------------------------------------------------------------------------------------------
// Healing and display

void Health::Add(int healthAmount) {
  // Capped above only. A negative amount can leave health below zero, which the attack version of
  // OnHit then handles.
  health_ = std::min(maxHealth_, health_ + static_cast<float>(healthAmount));
  // The limit follows health both ways: with a maximum of 200 and steps of 50, falling from 120 to
  // 90 lowers it from 150 to 100, and healing back raises it again.
  if (isPlayer_ && stopRegenAtIncrements) SetMaxRegeneration();
  ShowHealth();
}

bool Health::RestorePortion(PlayerData::HealthRestorationAmount amt) {
  // Taken before healing, so the answer tells whether the portion had any room to work.
  const bool below = health_ < maxHealth_;
  int amount = 0;
  switch (amt) {
    case PlayerData::HealthRestorationAmount::Full:
      amount = engine::mathf::RoundToInt(maxHealth_);
      break;
    case PlayerData::HealthRestorationAmount::Half:
      amount = engine::mathf::RoundToInt(0.5f * maxHealth_);
      break;
    case PlayerData::HealthRestorationAmount::Quarter:
      amount = engine::mathf::RoundToInt(0.25f * maxHealth_);
      break;
  }
  Add(amount);
  return below;
}

void Health::ShowHealth() {
  UIManager* u = uiManager();
  // Without a maximum there is no ratio to show, and the division below would be by zero.
  if (!u || maxHealth_ <= 0.0f) return;
  if (isPlayer_) {
    u->SetHealth(health_ / maxHealth_);
  } else if (targetHealth() == this) {
    u->OnEnemyHealthUpdate(health_ / maxHealth_);
  }
}

void Health::ShowStunGauge(float ratio) {
  if (UIManager* u = uiManager()) u->UpdateStunDisplay(ratio);
}

void Health::SpawnFloatingNumbers(int number, engine::Color c, bool isBold, float sizeMultiplier) {
  if (!Settings::showDamageNumbers()) return;
  HUDText* layer = hudText.Get();
  // The layer is looked up in Awake through playerEffectNode, so a body without that node shows no
  // numbers here.
  if (!layer) return;
  if (const Settings* s = Settings::Instance()) layer->font = isBold ? s->hudTextFont : s->criticalFont;
  layer->effect = engine::LabelEffect::None;
  layer->Add(number, c, Settings::HUD_TEXT_DURATION, sizeMultiplier, &layer->xform());
}

void Health::SpawnFloatingText(const std::string& text, engine::Color c, bool outlined,
                               float sizeMultiplier) {
  if (!Settings::showDamageNumbers()) return;
  HUDText* layer = hudText.Get();
  if (!layer) return;
  if (const Settings* s = Settings::Instance()) layer->font = s->hudTextFont;
  layer->effect = outlined ? engine::LabelEffect::Outline : engine::LabelEffect::None;
  layer->Add(text, c, Settings::HUD_TEXT_DURATION, sizeMultiplier, &layer->xform());
}

engine::Vec3 Health::EffectPoint() const {
  const engine::Transform* node = playerEffectNode.Get();
  // Falls back to the body's own position when no effect node is set.
  const engine::Vec3 at = node ? node->position() : transform().position();
  return at - 0.75f * engine::vec3::up;
}

std::string Health::BodyName() const {
  return gameObject().name();
}

// ---------------------------------------------------------------------------------------------
// Regeneration and composure

void Health::StartRegeneration() {
  if (_runningRegen) return;
  // A routine left waiting by a death would otherwise run beside the new one.
  if (regenRoutine_) StopRoutine(regenRoutine_);
  regenRoutine_ = StartRoutine(RegenerateHealth(), "RegenerateHealth");
}

engine::Routine Health::RegenerateHealth() {
  // Leaves before the flag is raised, so a later StartRegeneration can try again once there is a
  // speed.
  if (!(regenerateSpeed > 0.0f)) co_return;
  _runningRegen = true;
  while (_runningRegen && !dead_) {
    co_await engine::WaitForSeconds{regenInterval};
    // The body may have died or been stopped during the wait, so both are checked again before any
    // health is added.
    if (!_runningRegen || dead_) break;
    // Skips this tick but keeps the routine alive. After a hit at second 10 with a delay of 3,
    // ticks before second 13 add nothing.
    if (_stunned || world().time().time() < _lastDamageTime + SecondsToStartRegen) continue;
    // The speed is a fraction of the maximum per tick, not per second: 0.02 of 100 adds 2 points
    // every regenInterval.
    health_ += regenerateSpeed * maxHealth_;
    // Read on each tick, because hits and healing move the stepped limit while the routine runs.
    const float cap = stopRegenAtIncrements ? maxRegeneration : maxHealth_;
    if (health_ >= cap) {
      health_ = cap;
      if (_dying && !dead_) {
        if (CameraManager* c = Manager::cam()) c->DyingEffect(false);
        _dying = false;
      }
      // Reaching the limit ends the routine; the next hit starts a new one.
      _runningRegen = false;
    }
    ShowHealth();
  }
  // A death during the wait can leave the flag up, and StartRegeneration would then refuse to
  // start.
  if (dead_) _runningRegen = false;
}

void Health::StartComposure() {
  if (_resistingStun) return;
  // While ResistStun waits out a pause its flag is still down, so a second call gets this far and
  // replaces the waiting routine instead of running two.
  if (composureRoutine_) StopRoutine(composureRoutine_);
  composureRoutine_ = StartRoutine(ResistStun(), "ResistStun");
}

engine::Routine Health::ResistStun() {
  while (Manager::paused()) co_await engine::WaitForSeconds{0.1f};
  _resistingStun = true;
  while (_resistingStun && !dead_) {
    co_await engine::WaitForSeconds{resistInterval};
    if (!_resistingStun || dead_) break;
    // A stun or knockdown holds the refill where it is without ending the routine.
    if (_stunned || _knockedDown) continue;
    // A fraction of the maximum per resistInterval: 0.05 of 100 gives back 5 points a tick, and a
    // speed of 1 fills the gauge in one.
    composureLevel += composureSpeed * maxComposureLevel;
    if (composureLevel >= maxComposureLevel) {
      composureLevel = maxComposureLevel;
      _resistingStun = false;
    }
    // The gauge runs opposite to composure: 75 of 100 left shows as 0.25. The last tick still gets
    // here, so a full recovery is drawn as 0.
    if (targetHealth() == this) ShowStunGauge(1.0f - composure());
  }
}

}  // namespace vorlane
