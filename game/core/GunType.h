#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// Indexes every per-gun table; None stands for melee or no gun.
enum class GunType { None = 0, Pistol = 1, SMG = 2, Shotgun = 3, Sniper = 4, AutoRifle = 5, LMG = 6 };

inline constexpr int GUN_TYPE_COUNT = 7;

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::GunType, {"None", 0}, {"Pistol", 1}, {"SMG", 2}, {"Shotgun", 3},
                   {"Sniper", 4}, {"AutoRifle", 5}, {"LMG", 6})
