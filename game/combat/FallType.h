#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// How a body falls or dies.
enum class FallType {
  CollapseToCrawl = 0,
  StomachImpact = 1,
  ChestImpact = 2,
  Forceful = 3,
  Decap = 11,
  Random = 99
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::FallType, {"CollapseToCrawl", 0}, {"StomachImpact", 1},
                   {"ChestImpact", 2}, {"Forceful", 3}, {"Decap", 11}, {"Random", 99})
