#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The vendor window's view: the greeting, one of the four shop views, or Talk.
enum class NPCWindowState { Default = 0, Buy = 1, Sell = 2, Trade = 3, Upgrade = 4, Talk = 5 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::NPCWindowState, {"Default", 0}, {"Buy", 1}, {"Sell", 2},
                   {"Trade", 3}, {"Upgrade", 4}, {"Talk", 5})
