#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// The player's targeting sphere. So far what the player hub asks of it.
class Vision : public engine::Component {
  VORLANE_COMPONENT(Vision)

 public:
  // Forgets every target.
  void Clear() { ++clears_; }
  void UpdateVisionRange(float vDistance, float targetHoldAssist) {
    visionRange = vDistance;
    targetHold = targetHoldAssist;
  }

  float visionRange = 0.0f;
  float targetHold = 0.0f;
  int clears() const { return clears_; }

 private:
  int clears_ = 0;
};

}  // namespace vorlane
