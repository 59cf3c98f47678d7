#pragma once

#include "engine/base/Vec.h"
#include "engine/render/RenderTarget.h"
#include "game/fx/AdjustableCameraEffect.h"

namespace vorlane {

// A glow of the picture's bright parts, worked out at a quarter of the screen's size: the
// bright parts are cut out (pass 1), blurred across and down (pass 2), and added back over
// the picture (pass 0). The camera rig keeps it as its bloom effect.
class MobileBloom : public AdjustableCameraEffect {
  VORLANE_COMPONENT(MobileBloom)

 public:
  void Read(engine::Fields& f) override;
  void OnDisable() override;
  void OnRenderImage(const engine::RenderTarget& source,
                     const engine::RenderTarget& destination) override;

  float strength() const override { return intensity; }
  void SetStrength(float value) override { intensity = value; }

  // (0, 0, threshold, intensity / (1 - threshold)); a threshold of 1 or more lets nothing
  // glow rather than divide by zero.
  engine::Vec4 Parameter() const;

  float intensity = 0.7f;
  float threshhold = 0.75f;
  float blurWidth = 1.0f;
  bool extraBlurry = false;
  engine::RenderTarget tempRtA;
  engine::RenderTarget tempRtB;

 private:
  bool warnedThreshold_ = false;
};

}  // namespace vorlane
