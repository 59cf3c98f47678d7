#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The game's state; changed only through Manager::SwitchTo.
enum class GameState { None = 0, MainMenu = 1, Play = 2, InGamePause = 3, PauseMenu = 4, PauseScreen = 5 };

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::GameState, {"None", 0}, {"MainMenu", 1}, {"Play", 2}, {"InGamePause", 3},
                   {"PauseMenu", 4}, {"PauseScreen", 5})
