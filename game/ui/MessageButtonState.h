#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// What the message window's action button does and shows.
enum class MessageButtonState { None = 0, OK = 1, Close = 2, Next = 3, Unlock = 4 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MessageButtonState, {"None", 0}, {"OK", 1}, {"Close", 2}, {"Next", 3},
                   {"Unlock", 4})
