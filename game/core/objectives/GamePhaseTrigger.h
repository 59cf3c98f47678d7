#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A volume that raises the game phase to its own when the player walks in; it goes once used.
class GamePhaseTrigger : public engine::Component {
  VORLANE_COMPONENT(GamePhaseTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;

  int gamePhase = 1;
};

}  // namespace vorlane
