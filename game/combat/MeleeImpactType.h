#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// How hard a melee move lands.
enum class MeleeImpactType { Light = 0, Medium = 1, Heavy = 2, HeavyHook = 3 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MeleeImpactType, {"Light", 0}, {"Medium", 1}, {"Heavy", 2},
                   {"HeavyHook", 3})
