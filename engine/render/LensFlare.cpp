/*
 * Registers the lens flare component and reads its brightness and colour from named fields.
 */
#include "engine/render/LensFlare.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(LensFlare)

void LensFlare::Read(Fields& f) {
  f.field("brightness", brightness).field("color", color);
}

}  // namespace engine
