#include "game/world/InteractiveCheckpoint.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveCheckpoint)

namespace {

class FastTravelState : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  bool warpingEnabled = false;
};

}  // namespace

bool InteractiveCheckpoint::warpingEnabled() {
  engine::World* w = engine::World::Current();
  return w && w->System<FastTravelState>().warpingEnabled;
}

void InteractiveCheckpoint::SetWarpingEnabled(bool enabled) {
  if (engine::World* w = engine::World::Current()) w->System<FastTravelState>().warpingEnabled = enabled;
}

}  // namespace vorlane
