#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The mark the map tab draws for a usable object once it is active and has been inspected.
enum class MapMarkType {
  None = 0,
  Lock = 1,
  Objective = 2,
  PlaceOfInterest = 3,
  Barrier = 4,
  Save = 5,
  Fire = 6,
  Sewer = 7,
  RoadBlock = 8,
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MapMarkType, {"None", 0}, {"Lock", 1}, {"Objective", 2},
                   {"PlaceOfInterest", 3}, {"Barrier", 4}, {"Save", 5}, {"Fire", 6},
                   {"Sewer", 7}, {"RoadBlock", 8})
