#include "game/fx/PlayerDistanceTracker.h"

#include "engine/data/ComponentRegistry.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerDistanceTracker)

engine::Transform* PlayerDistanceTracker::GetTarget() {
  return PlayerManager::playerTransform();
}

}  // namespace vorlane
