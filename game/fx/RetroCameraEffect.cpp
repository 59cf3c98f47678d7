#include "game/fx/RetroCameraEffect.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RetroCameraEffect)

void RetroCameraEffect::Read(engine::Fields& f) {
  f.field("randomGlitches", randomGlitches)
      .field("useScanlines", useScanlines)
      .field("useStaticNoise", useStaticNoise);
}

}  // namespace vorlane
