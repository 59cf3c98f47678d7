#include "game/combat/GunManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GunManager)

}  // namespace vorlane
