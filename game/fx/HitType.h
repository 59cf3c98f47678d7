#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The surface a shot or blow struck.
enum class HitType { None = 0, CONCRETE = 1, ENEMY = 2, WOOD = 3, METAL = 4, GLASS = 5, PLAYER = 6 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::HitType, {"None", 0}, {"CONCRETE", 1}, {"ENEMY", 2}, {"WOOD", 3},
                   {"METAL", 4}, {"GLASS", 5}, {"PLAYER", 6})
