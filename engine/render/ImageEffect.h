#pragma once

#include <string>

#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;

// A screen effect on a camera. Each frame, for every enabled camera, OnPreRender runs and
// then every enabled effect's OnRenderImage in component order, each taking the previous
// one's result. Effects draw with RenderSystem::Blit, which the render system records.
class ImageEffect : public Component {
 public:
  virtual void OnPreRender() {}
  // The default passes the image on unchanged.
  virtual void OnRenderImage(const RenderTarget& source, const RenderTarget& destination);
};

}  // namespace engine
