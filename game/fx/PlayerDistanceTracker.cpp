#include "game/fx/PlayerDistanceTracker.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerDistanceTracker)

engine::Transform* PlayerDistanceTracker::GetTarget() {
  // Read once for every tracker; read again only once that player has gone.
  static engine::Ref<engine::Transform> playerTrans;
  if (!playerTrans) playerTrans.Reset(PlayerManager::playerTransform());
  return playerTrans.Get();
}

}  // namespace vorlane
