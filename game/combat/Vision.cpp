#include "game/combat/Vision.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Vision)

}  // namespace vorlane
