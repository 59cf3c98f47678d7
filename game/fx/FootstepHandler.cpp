#include "game/fx/FootstepHandler.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FootstepHandler)

void FootstepHandler::MakeFootstep(PlayerAction event, float magnitude) {
  lastEvent_ = event;
  lastMagnitude_ = magnitude;
  ++steps_;
}

}  // namespace vorlane
