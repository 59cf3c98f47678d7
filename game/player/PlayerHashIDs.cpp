/*
 * Registers PlayerHashIDs as a component; its working code is all inline.
 */
#include "game/player/PlayerHashIDs.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerHashIDs)

}  // namespace vorlane
