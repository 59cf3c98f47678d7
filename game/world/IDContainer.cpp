/*
 * Registers the id container and reads its object reference and id from data.
 */
#include "game/world/IDContainer.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(IDContainer)

void IDContainer::Read(engine::Fields& f) {
  f.ref("obj", obj).field("id", id);
}

}  // namespace vorlane
