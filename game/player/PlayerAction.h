#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// What the player does. The numbers are stored in the objective database, in world objects'
// settings and in the noise sphere's rows.
enum class PlayerAction {
  None = 0,
  Aim = 1,
  Fire = 2,
  FireSilenced = 3,
  SpecialMove = 4,
  Reload = 5,
  Run = 6,
  Sneak = 7,
  LootLow = 8,
  LootMid = 9,
  Press = 10,
  Melee = 11,
  OpenDoorIn = 12,
  OpenDoorOut = 13,
  OpenDoorSwipe = 14,
  KickOpenDoor = 15,
  Enter = 16,
  Inspect = 17,
  InspectNote = 18,
  Unlock = 19,
  TryLock = 20,
  Kill = 21,
  Speak = 22,
  AcceptJob = 23,
  RestoreHealth = 24,
  Die = 25,
  Activate = 26,
  Open = 27,
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::PlayerAction, {"None", 0}, {"Aim", 1}, {"Fire", 2},
                   {"FireSilenced", 3}, {"SpecialMove", 4}, {"Reload", 5}, {"Run", 6},
                   {"Sneak", 7}, {"LootLow", 8}, {"LootMid", 9}, {"Press", 10}, {"Melee", 11},
                   {"OpenDoorIn", 12}, {"OpenDoorOut", 13}, {"OpenDoorSwipe", 14},
                   {"KickOpenDoor", 15}, {"Enter", 16}, {"Inspect", 17}, {"InspectNote", 18},
                   {"Unlock", 19}, {"TryLock", 20}, {"Kill", 21}, {"Speak", 22},
                   {"AcceptJob", 23}, {"RestoreHealth", 24}, {"Die", 25}, {"Activate", 26},
                   {"Open", 27})
