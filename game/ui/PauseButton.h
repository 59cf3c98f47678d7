#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace vorlane {

// The overlay's pause button: letting go of it pauses the game a moment later (game clock),
// so that the release is not taken by the pause menu that opens.
class PauseButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(PauseButton)

 public:
  void Read(engine::Fields& f) override;
  void OnPress(bool isPressed) override;

  float delay = 0.25f;
};

}  // namespace vorlane
