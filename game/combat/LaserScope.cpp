#include "game/combat/LaserScope.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LaserScope)

void LaserScope::Read(engine::Fields& /*f*/) {}

}  // namespace vorlane
