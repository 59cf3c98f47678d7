#include "game/fx/FOWPlayerRevealer.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWPlayerRevealer)

}  // namespace vorlane
