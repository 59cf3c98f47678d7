// Health's status effects: a shot's effects in order, adding and merging, the status routine's
// passes, ticks, removal and the movement penalties.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/FXManager.h"
#include "game/player/CameraManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

using T = StatusEffectType;

// Returns true only when ApplyDamage does, and the entries after that damage are then skipped. In
// the other cases the result is false, whether the list ran to its end or was cut short.
bool Health::AddStatusEffects(HitEffectInfo& hitInfo) {
  engine::Log& log = world().log();
  // Index walk: an entry may add effects, which never touches this list, but stay safe.
  for (size_t i = 0; i < hitInfo.statusEffects.size(); ++i) {
    // Copied by value, so the entry stays valid even if the list were to reallocate during the
    // calls below.
    const StatusEffect entry = hitInfo.statusEffects[i];
    switch (entry.type) {
      case T::Stunned: {
        log.Infof("$N- Applying Stun... _knockedDown: {}", engine::BoolName(_knockedDown));
        // A body already down ends the whole list here: nothing after the stun applies.
        if (_stunned || _knockedDown) return false;
        // Resistance scales the loss: strength 30 against a stunResistance of 0.5 takes 15 off
        // composureLevel. The stun itself is added only once the level reaches zero or below;
        // until then only the gauge moves.
        composureLevel -= entry.strength * (1.0f - stunResistance);
        if (composureLevel > 0.0f) {
          if (targetHealth() == this) ShowStunGauge(1.0f - composure());
          break;
        }
        if (targetHealth() == this) ShowStunGauge(1.0f);
        if (!dead_) AddStatusEffect(entry);
        _resistingStun = false;
        break;
      }
      case T::Damage: {
        log.Infof("applying damage effect: {}", entry.strength);
        // Fractions are dropped, so a strength of 12.9 deals 12.
        if (!ApplyDamage(engine::mathf::FloorToInt(entry.strength), hitInfo.headShot,
                         hitInfo.criticalHit))
          break;
        if (hitInfo.headShot) {
          log.Info("$N- Death... adding decap");
          StatusEffect decap;
          decap.type = T::Death;
          // The death is delayed through the effect's duration: the status routine calls Die on
          // the first pass after it runs out, which leaves time for the head to come off.
          decap.duration = DECAP_DELAY;
          AddStatusEffect(decap);
        }
        return true;
      }
      default: {
        if (!allowInjury) break;
        if (entry.type == T::Crawler) {
          IMotion* m = iMotion();
          // A body already crawling ends the whole list here, so the entries after this one are
          // not applied.
          if (m && m->crawling()) return false;
          AddStatusEffect(entry);
          break;
        }
        if (!dead_) AddStatusEffect(entry);
        break;
      }
    }
  }
  return false;
}

StatusEffect* Health::GetStatusEffect(StatusEffectType type) const {
  for (const auto& e : statusEffects_)
    if (e->type == type) return e.get();
  return nullptr;
}

// Keeps at most one entry per type: a second effect of a held type is merged into it, without new
// visuals or a new injury. Only a new entry goes through the player or enemy setup below.
void Health::AddStatusEffect(const StatusEffect& e) {
  engine::Log& log = world().log();
  // Stopped before the list changes and started again at the end, so the wait before the next pass
  // begins afresh with each added effect.
  StopStatusRoutine();
  const float now = Manager::time();
  log.Infof("$N ({}) ADD STATUS EFFECT TO {} {} {} {}", now, BodyName(),
            engine::EnumToString(e.type), e.strength, e.duration);

  if (StatusEffect* held = GetStatusEffect(e.type)) {
    log.Infof("$N FOUND STATUS EFFECT ON {}: {} strength {} ends {}", BodyName(),
              engine::EnumToString(held->type), held->strength, held->endTime);
    const float oldStrength = held->strength;
    // The durations add up while the strengths do not: an entry ending at 12 that receives 5 more
    // seconds ends at 17, with the larger of the two strengths.
    held->endTime += e.duration;
    held->strength = std::max(held->strength, e.strength);
    if (held->type == T::Crippled) {
      // The penalty list is searched by value, so the old strength has to be replaced by the
      // merged one. Otherwise RemoveMovementPenalty, called later with the new strength, would
      // find no match and the old penalty would stay.
      auto it = std::find(movementPenalties_.begin(), movementPenalties_.end(), oldStrength);
      if (it != movementPenalties_.end()) *it = held->strength;
      // The body moves with the new penalty at once.
      WriteMovementPenalty();
    }
    log.Infof("$N NEW STATUS EFFECT ON {}: {} strength {} ends {}", BodyName(),
              engine::EnumToString(held->type), held->strength, held->endTime);
  } else {
    auto copy = std::make_shared<StatusEffect>(e.Copy());
    copy->endTime = now + e.duration;
    log.Infof("$N STATUS EFFECT ON {} DURATION: {} + {} = {}", BodyName(), now, e.duration,
              copy->endTime);
    statusEffects_.push_back(copy);
    FXManager* fx = Manager::fx();
    IMotion* m = iMotion();
    // The injury sequence calls back after its waits, when the effect may already be gone. A weak
    // pointer avoids keeping it alive, and the callback then does nothing.
    std::weak_ptr<StatusEffect> weak = copy;
    auto addBlood = [weak](engine::Transform* blood) {
      if (auto held = weak.lock()) held->AddEffect(blood);
    };
    // The player gets a visual, the camera's poison effect and movement penalties, but no injury
    // sequence; those start only in the other branch.
    if (isPlayer_) {
      if (fx && playerEffectNode) copy->AddEffect(fx->SpawnEffect(e.type, *playerEffectNode));
      if (e.type == T::Poisoned) {
        if (CameraManager* c = Manager::cam()) c->PoisonEffect(true);
        AddMovementPenalty(Settings::POISON_MOVEMENT_SPEED_PENALTY);
      } else if (e.type == T::Crippled) {
        AddMovementPenalty(e.strength);
      }
    } else {
      if (UIManager* u = uiManager()) {
        if (targetHealth() == this) {
          u->SpawnStatusEffectText(e.type);
        } else {
          u->SpawnStatusEffectText(e.type, headBone.Get());
        }
      }
      switch (e.type) {
        case T::Stunned:
          log.Infof("$N Added StatusEffectType.Stunned......endtime: {}", copy->endTime);
          _stunned = true;
          if (m) m->SetStunned(true);
          if (fx && neckBone) copy->AddEffect(fx->SpawnEffect(T::Stunned, *neckBone));
          break;
        case T::Crippled:
          AddMovementPenalty(e.strength);
          break;
        case T::Poisoned:
          if (fx && headBone) copy->AddEffect(fx->SpawnEffect(T::Poisoned, *headBone));
          AddMovementPenalty(Settings::POISON_MOVEMENT_SPEED_PENALTY);
          break;
        case T::Bleeding:
          // Exactly 10 still costs only the lower arm; the whole arm needs more than 10.
          Injure(e.strength > 10.0f ? InjuryType::Arm : InjuryType::LowerArm, addBlood);
          break;
        case T::Crawler:
          // Strength picks the severity: 4 is a collapse without losing a leg, 5 up to just under
          // 10 costs one leg chosen at even odds, and 10 or more costs both.
          if (e.strength < 5.0f) {
            Injure(InjuryType::Crawler, addBlood);
          } else if (e.strength < 10.0f) {
            const float r = world().random().Range(0.0f, 1.0f);
            Injure(r < 0.5f ? InjuryType::LeftLeg : InjuryType::RightLeg, addBlood);
          } else {
            Injure(InjuryType::BothLegs, addBlood);
          }
          break;
        case T::Death:
          log.Info("$N Added StatusEffectType.Death......Setting dead to true........");
          _runningRegen = false;
          // Set at once although Die comes later. From here ApplyStatusEffect does nothing for
          // this body, and AddStatusEffects adds no more stuns.
          dead_ = true;
          if (targetHealth() == this)
            if (UIManager* u = uiManager()) u->OnEnemyHealthUpdate(0.0f);
          Injure(InjuryType::Decap, addBlood);
          break;
        default:
          break;
      }
    }
  }
  log.Infof("$N UPDATING STATUS EFFECTS? {}", engine::BoolName(_updatingEffects));
  if (!_updatingEffects) StartStatusRoutine();
}

void Health::StartStatusRoutine() {
  statusRoutine_ = StartRoutine(UpdateStatusEffects(), "UpdateStatusEffects");
}

void Health::StopStatusRoutine() {
  // Lowered even when no routine is held: AddStatusEffect starts a new one only while this is
  // false, and a pass still under way checks it before waiting again.
  _updatingEffects = false;
  if (statusRoutine_) StopRoutine(statusRoutine_);
  statusRoutine_ = {};
}

// Each pass handles an effect in one of two ways, ending it or letting it tick. The routine
// finishes by itself once a pass finds the list empty, and AddStatusEffect starts it again.
engine::Routine Health::UpdateStatusEffects() {
  world().log().Infof("$N STATUS EFFECTS UPDATE CALLED ON {}", BodyName());
  _updatingEffects = true;
  for (;;) {
    co_await engine::WaitForSeconds{STATUS_PASS_SECONDS};
    const float now = Manager::time();
    world().log().Infof("$N UPDATING STATUS EFFECTS ... count: {}", statusEffects_.size());
    if (statusEffects_.empty()) {
      statusRoutine_ = {};
      _updatingEffects = false;
      co_return;
    }
    // Last to first; a death inside the pass may shorten the list, so each step checks its
    // place again and a death ends the pass.
    for (size_t i = statusEffects_.size(); i-- > 0;) {
      if (i >= statusEffects_.size()) continue;
      // This shared copy keeps the effect alive through the calls below, even when it is erased
      // from the list.
      std::shared_ptr<StatusEffect> e = statusEffects_[i];
      // Expiry is tested first, so an effect whose end and next tick fall in the same pass ends
      // without a last tick.
      if (now >= e->endTime) {
        if (e->type == T::Death) {
          world().log().Info("$N- APPLY DEATH!!!");
          health_ = 0.0f;
          Die(FallType::Decap);
          break;
        }
        EndEffect(*e);
        DespawnEffects(*e);
        // Looked up again by pointer, since the index may no longer fit after the calls above.
        auto it = std::find(statusEffects_.begin(), statusEffects_.end(), e);
        if (it != statusEffects_.end()) statusEffects_.erase(it);
      } else if (now > e->nextUpdateTime) {
        // Counted from this pass, not from the time the tick was due: with an increment of 1.0, a
        // tick at 10.3 is followed by the first pass later than 11.3.
        e->nextUpdateTime = now + e->effectIncrement;
        const bool wasDead = dead_;
        ApplyStatusEffect(*e);
        // Only a death caused by this tick stops the pass. A body already marked dead goes on, so
        // that its waiting Death entry is still reached and can run out.
        if (dead_ && !wasDead) break;
      }
    }
    if (!_updatingEffects) {
      statusRoutine_ = {};
      co_return;
    }
  }
}

// Undoes only the effect's hold on the body. The caller despawns the visuals and erases the entry
// afterwards.
void Health::EndEffect(StatusEffect& e) {
  engine::Log& log = world().log();
  switch (e.type) {
    case T::Stunned:
      log.Infof("$N- Stun Time Up On {}... Removing effect!!!!!!!!!", BodyName());
      _stunned = false;
      if (IMotion* m = iMotion()) m->SetStunned(false);
      composureLevel = maxComposureLevel;
      if (targetHealth() == this) ShowStunGauge(0.0f);
      break;
    case T::Crippled:
      log.Infof("$N- Crippled Time Up On {}", BodyName());
      // Matches because a merge writes the same strength to both the entry and the penalty list.
      RemoveMovementPenalty(e.strength);
      break;
    case T::Poisoned:
      log.Infof("$N- Poisoned Time Up On {}", BodyName());
      if (CameraManager* c = Manager::cam()) c->PoisonEffect(false);
      RemoveMovementPenalty(Settings::POISON_MOVEMENT_SPEED_PENALTY);
      break;
    default:
      break;
  }
}

void Health::DespawnEffects(StatusEffect& e) {
  FXManager* fx = Manager::fx();
  // A spawned object may have vanished in the meantime, so each reference is resolved before use.
  // The list is then emptied, which makes a second call harmless.
  for (const auto& obj : e._effects)
    if (engine::Transform* t = obj.Get(); t && fx) fx->DeSpawnEffect(t);
  e._effects.clear();
}

void Health::ApplyStatusEffect(StatusEffect& effect) {
  if (dead_) return;
  if (effect.type != T::Bleeding && effect.type != T::Poisoned) return;
  // The cast cuts off the fraction: strength 10 with a resilience of 0.25 gives 7.5 and so takes
  // 7. A result below 1 takes nothing, but the number is still shown.
  const int amount = static_cast<int>((1.0f - resilience) * effect.strength);
  const engine::Color c = effect.type == T::Bleeding ? engine::Color::red : engine::Color::green;
  // Both go through Add, so the health bar, the stepped limit and the display follow.
  Add(-amount);
  if (isPlayer_) {
    SpawnFloatingNumbers(amount, c, false, SMALL_FONT_SIZE());
  } else if (UIManager* u = uiManager()) {
    if (targetHealth() == this) {
      u->SpawnFloatingText(std::to_string(amount), c);
    } else {
      u->SpawnFloatingText(std::to_string(amount), c, headBone.Get());
    }
  }
  if (health_ <= 0.0f) Kill(FallType::Random);
}

// Takes an effect off before its time. The first match is the only one, since AddStatusEffect
// merges equal types; a type that isn't held changes nothing.
void Health::RemoveStatusEffect(StatusEffectType type) {
  auto it = std::find_if(statusEffects_.begin(), statusEffects_.end(),
                         [type](const auto& e) { return e->type == type; });
  if (it == statusEffects_.end()) return;
  std::shared_ptr<StatusEffect> e = *it;
  switch (type) {
    case T::Poisoned:
      RemoveMovementPenalty(Settings::POISON_MOVEMENT_SPEED_PENALTY);
      break;
    case T::Crippled:
      RemoveMovementPenalty(e->strength);
      break;
    case T::Stunned:
      _stunned = false;
      if (IMotion* m = iMotion()) m->SetStunned(false);
      composureLevel = maxComposureLevel;
      break;
    default:
      break;
  }
  DespawnEffects(*e);
  // Searched again because the calls above may have changed the list, which would leave the
  // earlier iterator invalid.
  it = std::find(statusEffects_.begin(), statusEffects_.end(), e);
  if (it != statusEffects_.end()) statusEffects_.erase(it);
}

// Penalties don't add up; the largest one counts. With 0.2 and 0.5 held the result is 0.5, and it
// drops to 0.2 when the larger is removed.
float Health::movementPenalty() const {
  if (movementPenalties_.empty()) return 0.0f;
  return *std::max_element(movementPenalties_.begin(), movementPenalties_.end());
}

void Health::WriteMovementPenalty() {
  if (IMotion* m = iMotion()) m->SetMovementPenalty(movementPenalty());
}

void Health::AddMovementPenalty(float p) {
  movementPenalties_.push_back(p);
  WriteMovementPenalty();
  world().log().Infof("$N STATUS EFFECT ADDED. MOVEMENT PENALTY NOW: {}", movementPenalty());
}

// Compares floats exactly, so callers must pass the very value they added. One match is erased per
// call, so an equal penalty from another effect stays in force.
void Health::RemoveMovementPenalty(float p) {
  auto it = std::find(movementPenalties_.begin(), movementPenalties_.end(), p);
  if (it != movementPenalties_.end()) movementPenalties_.erase(it);
  WriteMovementPenalty();
  world().log().Infof("$N STATUS EFFECT REMOVED. MOVEMENT PENALTY NOW: {}", movementPenalty());
}

void Health::ClearStatusEffects() {
  engine::Log& log = world().log();
  log.Infof("$N Clearing status effects on {}!", BodyName());
  for (const auto& e : statusEffects_) {
    log.Infof("$N Status Effect: {}", engine::EnumToString(e->type));
    log.Infof("$N Effects: {}  Count: {}", engine::EnumToString(e->type), e->_effects.size());
    // Empties only the entry's own _effects, so the walk over statusEffects_ stays valid; the
    // entries go afterwards in one step.
    DespawnEffects(*e);
  }
  statusEffects_.clear();
  movementPenalties_.clear();
}

}  // namespace vorlane
