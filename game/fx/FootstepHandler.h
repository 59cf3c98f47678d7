#pragma once

#include "engine/scene/Component.h"
#include "game/player/PlayerAction.h"

namespace vorlane {

// Footsteps of the player's walk and run clips. The noise they make reaches enemies through
// the player's noise sphere; this keeps the last step so the step sounds can follow it.
class FootstepHandler : public engine::Component {
  VORLANE_COMPONENT(FootstepHandler)

 public:
  void MakeFootstep(PlayerAction event, float magnitude);

  PlayerAction lastEvent() const { return lastEvent_; }
  float lastMagnitude() const { return lastMagnitude_; }
  int steps() const { return steps_; }

 private:
  PlayerAction lastEvent_ = PlayerAction::None;
  float lastMagnitude_ = 0.0f;
  int steps_ = 0;
};

}  // namespace vorlane
