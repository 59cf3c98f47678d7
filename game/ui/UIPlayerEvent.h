#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Player events the overlay reports.
enum class UIPlayerEvent { InCombat = 0, CantRemoveEquipment = 1 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::UIPlayerEvent, {"InCombat", 0}, {"CantRemoveEquipment", 1})
