#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// A body part a body has lost (or its collapse into crawling).
enum class InjuryType {
  None = 0,
  Crawler = 1,
  Decap = 2,
  Arm = 3,
  LowerArm = 4,
  LeftLeg = 5,
  RightLeg = 6,
  BothLegs = 7
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::InjuryType, {"None", 0}, {"Crawler", 1}, {"Decap", 2}, {"Arm", 3},
                   {"LowerArm", 4}, {"LeftLeg", 5}, {"RightLeg", 6}, {"BothLegs", 7})
