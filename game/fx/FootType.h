#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Whose feet make a step.
enum class FootType { Player = 0, Zombie = 1 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::FootType, {"Player", 0}, {"Zombie", 1})
