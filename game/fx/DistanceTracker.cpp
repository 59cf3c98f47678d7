#include "game/fx/DistanceTracker.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DistanceTracker)

void DistanceTracker::Read(engine::Fields& /*f*/) {}

}  // namespace vorlane
