#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A blob shadow that stays under its parent at its starting height, facing the ground, turned
// with the parent's heading, whatever the parent's own tilt.
class BlobShadowController : public engine::Component {
  VORLANE_COMPONENT(BlobShadowController)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  // The height over the parent.
  float ybuffer = 0.0f;
};

}  // namespace vorlane
