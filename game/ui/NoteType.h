#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The paper a note is shown on.
enum class NoteType { Dirty = 0, Clean = 1 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::NoteType, {"Dirty", 0}, {"Clean", 1})
