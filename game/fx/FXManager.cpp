#include "game/fx/FXManager.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FXManager)

}  // namespace vorlane
