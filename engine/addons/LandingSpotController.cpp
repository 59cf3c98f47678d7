#include "engine/addons/LandingSpotController.h"

#include "engine/data/ComponentRegistry.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(LandingSpotController)

}  // namespace engine
