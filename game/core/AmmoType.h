#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Indexes the ammunition tables and the player's four ammunition pools.
enum class AmmoType { Pistol = 0, Rifle = 1, Shotgun = 2, Sniper = 3 };

inline constexpr int AMMO_TYPE_COUNT = 4;

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::AmmoType, {"Pistol", 0}, {"Rifle", 1}, {"Shotgun", 2}, {"Sniper", 3})
