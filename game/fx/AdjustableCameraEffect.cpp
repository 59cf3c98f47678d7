#include "game/fx/AdjustableCameraEffect.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AdjustableCameraEffect)

}  // namespace vorlane
