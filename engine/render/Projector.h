#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Projects its material along its +z onto what lies in its view volume (blob shadows,
// light cookies). State only.
class Projector : public Component {
  VORLANE_COMPONENT(Projector)

 public:
  void Read(Fields& f) override;

  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  float fieldOfView = 60.0f;
  float aspectRatio = 1.0f;
  bool orthographic = false;
  float orthographicSize = 10.0f;
  int ignoreLayers = 0;
  std::shared_ptr<Material> material;
};

}  // namespace engine
