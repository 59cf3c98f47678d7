#pragma once

#include "engine/scene/Component.h"
#include "game/player/FocusParameters.h"

namespace vorlane {

// A volume that turns the camera to its focus while the player is inside.
class CameraTrigger : public engine::Component {
  VORLANE_COMPONENT(CameraTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  FocusParameters focus;
};

}  // namespace vorlane
