#pragma once

#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace vorlane {

enum class StatusEffectType {
  None = 0,
  Stunned = 1,
  Crippled = 2,
  Poisoned = 3,
  Bleeding = 4,
  Damage = 5,
  Crawler = 6,
  Death = 7
};

// One effect a hit may cause: the chance per hit, how long it lasts and how strong it is. Held
// by a body's Health, it also carries its timing and the effect objects spawned for it.
struct StatusEffect {
  StatusEffectType type = StatusEffectType::None;
  float chance = 0.0f;
  float duration = 0.0f;
  float strength = 0.0f;
  // Game-clock times: when it ends and after when its next tick is due.
  float endTime = 0.0f;
  float nextUpdateTime = 0.0f;
  float effectIncrement = 0.0f;
  // The effect objects shown for it (empty entries allowed); they go when it ends.
  std::vector<engine::Ref<engine::Transform>> _effects;

  static StatusEffect Make(StatusEffectType type, float chance, float duration, float strength) {
    StatusEffect e;
    e.type = type;
    e.chance = chance;
    e.duration = duration;
    e.strength = strength;
    return e;
  }

  void AddEffect(engine::Transform* e) { _effects.emplace_back(e); }
  const std::vector<engine::Ref<engine::Transform>>& effects() const { return _effects; }
  // The first effect object, if any.
  engine::Transform* effect() const { return _effects.empty() ? nullptr : _effects.front().Get(); }
  void SetEffect(engine::Transform* e) { AddEffect(e); }

  // Kind, duration and strength, with fresh timing and no effect objects.
  StatusEffect Copy() const {
    StatusEffect c;
    c.type = type;
    c.duration = duration;
    c.strength = strength;
    c.effectIncrement = IncrementFor(type);
    return c;
  }
  float GetEffectIncrement() const { return IncrementFor(type); }
  // Stun and crippling are checked every pass; the rest tick once a second.
  static constexpr float IncrementFor(StatusEffectType t) {
    return t == StatusEffectType::Stunned || t == StatusEffectType::Crippled ? 0.1f : 1.0f;
  }
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::StatusEffectType, {"None", 0}, {"Stunned", 1}, {"Crippled", 2},
                   {"Poisoned", 3}, {"Bleeding", 4}, {"Damage", 5}, {"Crawler", 6}, {"Death", 7})
