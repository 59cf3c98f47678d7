/*
 * Finds the shared state of the current World, or null without one.
 */
#include "game/world/InteractiveState.h"

#include "engine/scene/World.h"

namespace vorlane {

InteractiveState* InteractiveState::Current() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<InteractiveState>() : nullptr;
}

}  // namespace vorlane
