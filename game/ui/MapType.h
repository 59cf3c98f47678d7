#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Which map picture a wall map shows.
enum class MapType { Town = 0, Sewers = 1 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MapType, {"Town", 0}, {"Sewers", 1})
