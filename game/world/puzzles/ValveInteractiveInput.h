#pragma once

#include "game/world/puzzles/InteractiveInput.h"

namespace vorlane {

// A valve wheel as a puzzle's device: it has no behaviour of its own.
class ValveInteractiveInput : public InteractiveInput {
  VORLANE_COMPONENT(ValveInteractiveInput)

 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace vorlane
