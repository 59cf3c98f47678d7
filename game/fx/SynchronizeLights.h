#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Light;
}

namespace vorlane {

// Copies the direction and colour of up to two scene lights into its renderer's material
// after every frame's updates (a water surface lit by the lights that move over it).
class SynchronizeLights : public engine::Component {
  VORLANE_COMPONENT(SynchronizeLights)

 public:
  void Read(engine::Fields& f) override;
  void LateUpdate() override;

  engine::Ref<engine::Light> light0;
  engine::Ref<engine::Light> light1;
};

}  // namespace vorlane
