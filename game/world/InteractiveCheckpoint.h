#pragma once

#include "game/world/InteractiveBase.h"

namespace vorlane {

// A save and fast-travel point. What the checkpoints' lamps read of it so far: whether fast
// travel is on in this game (the objective chain turns it on once the lamp posts are powered).
class InteractiveCheckpoint : public InteractiveBase {
  VORLANE_COMPONENT(InteractiveCheckpoint)

 public:
  // Off at first in each World.
  static bool warpingEnabled();
  static void SetWarpingEnabled(bool enabled);
};

}  // namespace vorlane
