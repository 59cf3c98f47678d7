#pragma once

#include "engine/data/EnumNames.h"

namespace engine {

// How AddForce and its relatives read their vector.
enum class ForceMode {
  Force = 0,           // newtons, over the step; mass-dependent
  Impulse = 1,         // newton-seconds, at once; mass-dependent
  VelocityChange = 2,  // metres per second, at once; mass ignored
  Acceleration = 5,    // metres per second squared, over the step; mass ignored
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::ForceMode, {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2},
                   {"Acceleration", 5})
