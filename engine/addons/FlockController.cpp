#include "engine/addons/FlockController.h"

#include "engine/addons/Flocking.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FlockController)

void FlockController::Read(Fields& f) {
  f.field("birdCount", birdCount);
}

float FlockController::idleChance() const {
  return world().System<Flocking>().idleChance;
}
void FlockController::SetIdleChance(float chance) {
  world().System<Flocking>().idleChance = chance;
}
void FlockController::RestoreDefault() {
  world().System<Flocking>().RestoreDefault();
}

}  // namespace engine
