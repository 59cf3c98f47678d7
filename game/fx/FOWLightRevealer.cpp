#include "game/fx/FOWLightRevealer.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWLightRevealer)

void FOWLightRevealer::Read(engine::Fields& f) {
  f.field("range", range).field("isActive", isActive).ref("lightSource", lightSource);
}

}  // namespace vorlane
