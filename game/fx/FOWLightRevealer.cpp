#include "game/fx/FOWLightRevealer.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWLightRevealer)

void FOWLightRevealer::Read(engine::Fields& f) {
  FogRevealer::Read(f);
  f.ref("lightSource", lightSource);
}

void FOWLightRevealer::ChangeSightRange(float outer) {
  range.y = outer;
  // Followed at the next late pass; the record drops its buffer when its range changes.
}

}  // namespace vorlane
