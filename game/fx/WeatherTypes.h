/*
 * Defines the weather kinds and pairs each value with its text name, so both lists must change
 * together.
 */
#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

enum class WeatherTypes { None = 0, Fog = 1, HeavyFog = 2, Rain = 3, HeavyRain = 4, Wind = 5 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::WeatherTypes, {"None", 0}, {"Fog", 1}, {"HeavyFog", 2}, {"Rain", 3},
                   {"HeavyRain", 4}, {"Wind", 5})
