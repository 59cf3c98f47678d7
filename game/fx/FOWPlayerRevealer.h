#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// The player's fog-of-war revealer; the game manager moves it ahead of the player.
class FOWPlayerRevealer : public engine::Component {
  VORLANE_COMPONENT(FOWPlayerRevealer)

 public:
  // The outer range of what the player sees.
  void ChangeSightRange(float r) { sightRange = r; }
  float sightRange = 0.0f;
};

}  // namespace vorlane
