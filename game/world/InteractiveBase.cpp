#include "game/world/InteractiveBase.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveBase)

}  // namespace vorlane
