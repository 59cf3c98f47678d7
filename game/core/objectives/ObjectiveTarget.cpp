/*
 * Loads the marker's one serialized field, the id of the objective placed at its object.
 */
#include "game/core/objectives/ObjectiveTarget.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveTarget)

void ObjectiveTarget::Read(engine::Fields& f) {
  f.field("objectiveID", objectiveID);
}

}  // namespace vorlane
