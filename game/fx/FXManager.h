#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace vorlane {

// The effects service, on the game manager's object.
class FXManager : public engine::Component {
  VORLANE_COMPONENT(FXManager)

 public:
  enum class ColorMode { Normal = 0, BlackAndWhite = 1, RedHue = 2, GreenHue = 3 };

  ColorMode mode() const { return mode_; }
  void SetMode(ColorMode m);
  // The colour grading back to full blend, the colour effect off.
  void ResetColor();

 private:
  ColorMode mode_ = ColorMode::Normal;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::FXManager::ColorMode, {"Normal", 0}, {"BlackAndWhite", 1},
                   {"RedHue", 2}, {"GreenHue", 3})
