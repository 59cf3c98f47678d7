#include "game/enemies/EnemySpawnManager.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemySpawnManager)

}  // namespace vorlane
