#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Material;
}

namespace vorlane {

// A scrolling water surface: its material's main texture drifts by `speed` a second on both
// axes at the game's scaled time, so it stands still in a pause.
class Water : public engine::Component {
  VORLANE_COMPONENT(Water)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  float speed = 0.7f;
  float waveScale = 3.0f;

 private:
  std::shared_ptr<engine::Material> material_;
};

}  // namespace vorlane
