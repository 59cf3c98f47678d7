#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// The pause menu's tab, or Hidden when the menu is closed.
enum class PauseMenuState {
  Character = 0,
  Inventory = 1,
  Map = 2,
  Journal = 3,
  Settings = 4,
  Hidden = 6
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::PauseMenuState, {"Character", 0}, {"Inventory", 1}, {"Map", 2},
                   {"Journal", 3}, {"Settings", 4}, {"Hidden", 6})
