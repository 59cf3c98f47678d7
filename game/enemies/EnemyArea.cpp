#include "game/enemies/EnemyArea.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyArea)

void EnemyArea::Read(engine::Fields& f) {
  f.field("areaId", areaId).field("gamePhase", gamePhase).field("initialState", initialState);
}

}  // namespace vorlane
