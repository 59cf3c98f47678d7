#pragma once

#include "engine/data/EnumNames.h"
#include "engine/render/ImageEffect.h"
#include "engine/scene/Component.h"

namespace vorlane {

// The retro screen effect of menus and pauses, on the main camera: glitches, scan lines and
// static noise over the picture while enabled. It also draws the effects service's colour
// mode (black and white, the red of dying, the green of poison) as the pass before.
class RetroCameraEffect : public engine::ImageEffect {
  VORLANE_COMPONENT(RetroCameraEffect)

 public:
  enum class GlitchDirections { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

  void Read(engine::Fields& f) override;

  GlitchDirections randomGlitches = GlitchDirections::None;
  bool useScanlines = false;
  bool useStaticNoise = false;

  void OnRenderImage(const engine::RenderTarget& source,
                     const engine::RenderTarget& destination) override;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::RetroCameraEffect::GlitchDirections, {"None", 0}, {"Vertical", 1},
                   {"Horizontal", 2}, {"Both", 3})
