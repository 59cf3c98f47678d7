#pragma once

#include "engine/data/EnumNames.h"

namespace engine {

// Easing curves on t in 0..1 (t is clamped). SmoothStep is 3t² − 2t³; the sine curves
// are In = 1 − cos(tπ/2), Out = sin(tπ/2). Back and Elastic overshoot.
enum class Ease {
  Linear = 0,
  InSine = 1,
  OutSine = 2,
  InOutSine = 3,
  InQuad = 4,
  OutQuad = 5,
  InOutQuad = 6,
  InCubic = 7,
  OutCubic = 8,
  InOutCubic = 9,
  InExpo = 10,
  OutExpo = 11,
  InBack = 12,
  OutBack = 13,
  OutBounce = 14,
  OutElastic = 15,
  SmoothStep = 16,
};

float Evaluate(Ease ease, float t);

}  // namespace engine

VORLANE_ENUM_NAMES(engine::Ease, {"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3},
                   {"InQuad", 4}, {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7}, {"OutCubic", 8},
                   {"InOutCubic", 9}, {"InExpo", 10}, {"OutExpo", 11}, {"InBack", 12},
                   {"OutBack", 13}, {"OutBounce", 14}, {"OutElastic", 15}, {"SmoothStep", 16})
