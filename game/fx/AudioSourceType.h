#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The kinds of registered sound sources, paused and resumed by kind.
enum class AudioSourceType { SoundEffect = 0, Ambience = 1, Music = 2 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::AudioSourceType, {"SoundEffect", 0}, {"Ambience", 1}, {"Music", 2})
