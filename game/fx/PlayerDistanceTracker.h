#pragma once

#include "game/fx/DistanceTracker.h"

namespace vorlane {

// A distance tracker whose target is the player (a television fades its rays with it).
class PlayerDistanceTracker : public DistanceTracker {
  VORLANE_COMPONENT(PlayerDistanceTracker)

 public:
  engine::Transform* GetTarget() override;
};

}  // namespace vorlane
