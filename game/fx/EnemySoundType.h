#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Which of an enemy kind's sound groups to draw from.
enum class EnemySoundType { Random = 0, Hit = 1, Rage = 2, Attack = 3 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::EnemySoundType, {"Random", 0}, {"Hit", 1}, {"Rage", 2}, {"Attack", 3})
