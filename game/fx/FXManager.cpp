#include "game/fx/FXManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FXManager)

void FXManager::SetMode(ColorMode m) {
  world().log().Infof("$N- SET COLOR MODE: {}", engine::EnumToString(m));
  mode_ = m;
}

void FXManager::ResetColor() {
  mode_ = ColorMode::Normal;
}

}  // namespace vorlane
