#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Light;
}

namespace vorlane {

// A light on its object that the key F (a controller's Y) switches on and off.
class flashLight : public engine::Component {
  VORLANE_COMPONENT(flashLight)

 public:
  void Start() override;
  void Update() override;

  engine::Ref<engine::Light> fL;
};

}  // namespace vorlane
