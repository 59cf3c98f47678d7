#pragma once

#include "engine/scene/Component.h"

namespace engine {

// A stand-in for the flocking package's landing spots: records what it was told.
class LandingSpotController : public Component {
  VORLANE_COMPONENT(LandingSpotController)

 public:
  void LandAll() {
    landed_ = true;
    ++landCalls_;
  }
  void ScareAll() {
    landed_ = false;
    ++scareCalls_;
  }
  bool landed() const { return landed_; }
  int landCalls() const { return landCalls_; }
  int scareCalls() const { return scareCalls_; }

 private:
  bool landed_ = false;
  int landCalls_ = 0;
  int scareCalls_ = 0;
};

}  // namespace engine
