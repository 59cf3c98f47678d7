#include "game/combat/SimpleBullet.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SimpleBullet)

void SimpleBullet::Read(engine::Fields& /*f*/) {}

}  // namespace vorlane
