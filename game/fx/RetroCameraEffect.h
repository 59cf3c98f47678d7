#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace vorlane {

// The retro screen effect of menus and pauses, on the main camera: glitches, scan lines and
// static noise over the picture while enabled.
class RetroCameraEffect : public engine::Component {
  VORLANE_COMPONENT(RetroCameraEffect)

 public:
  enum class GlitchDirections { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

  void Read(engine::Fields& f) override;

  GlitchDirections randomGlitches = GlitchDirections::None;
  bool useScanlines = false;
  bool useStaticNoise = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::RetroCameraEffect::GlitchDirections, {"None", 0}, {"Vertical", 1},
                   {"Horizontal", 2}, {"Both", 3})
