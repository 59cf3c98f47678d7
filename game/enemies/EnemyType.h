#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The enemy kinds; they key the enemy sound tables.
enum class EnemyType {
  Walker = 0,
  Circler = 1,
  Screamer = 2,
  Spitter = 3,
  Beast = 4,
  Ghoul = 5,
  FatWalker = 6,
  Burnt = 7,
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::EnemyType, {"Walker", 0}, {"Circler", 1}, {"Screamer", 2},
                   {"Spitter", 3}, {"Beast", 4}, {"Ghoul", 5}, {"FatWalker", 6}, {"Burnt", 7})
