#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The ground under a foot.
enum class GroundType { Indoor = 0, Dirt = 1, Pavement = 2, Gravel = 3, Gore = 4 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::GroundType, {"Indoor", 0}, {"Dirt", 1}, {"Pavement", 2},
                   {"Gravel", 3}, {"Gore", 4})
