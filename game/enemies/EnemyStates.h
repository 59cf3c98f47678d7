#pragma once

#include "engine/data/EnumNames.h"

namespace vorlane {

// What an enemy is doing; it is in combat while Alert or Attacking.
enum class AIState {
  Disabled = 0,
  Alert = 1,
  Idle = 2,
  Pathing = 3,
  Wandering = 4,
  Seeking = 5,
  SeekAndAttack = 6,
  Attacking = 7,
  Dead = 8,
};

// The pose an enemy waits in before it notices the player.
enum class IdleState {
  Upright = 0,
  OnBack = 1,
  OnKnees = 2,
  OnSide = 3,
  OnStomach = 4,
  InGround = 5,
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::AIState, {"Disabled", 0}, {"Alert", 1}, {"Idle", 2}, {"Pathing", 3},
                   {"Wandering", 4}, {"Seeking", 5}, {"SeekAndAttack", 6}, {"Attacking", 7},
                   {"Dead", 8})
VORLANE_ENUM_NAMES(vorlane::IdleState, {"Upright", 0}, {"OnBack", 1}, {"OnKnees", 2},
                   {"OnSide", 3}, {"OnStomach", 4}, {"InGround", 5})
