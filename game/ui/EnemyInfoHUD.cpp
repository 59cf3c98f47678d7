#include "game/ui/EnemyInfoHUD.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyInfoHUD)

}  // namespace vorlane
