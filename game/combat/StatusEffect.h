#pragma once

#include "engine/data/EnumNames.h"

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

// One effect a hit may cause: the chance per hit, how long it lasts and how strong it is.
struct StatusEffect {
  StatusEffectType type = StatusEffectType::None;
  float chance = 0.0f;
  float duration = 0.0f;
  float strength = 0.0f;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::StatusEffectType, {"None", 0}, {"Stunned", 1}, {"Crippled", 2},
                   {"Poisoned", 3}, {"Bleeding", 4}, {"Damage", 5}, {"Crawler", 6}, {"Death", 7})
