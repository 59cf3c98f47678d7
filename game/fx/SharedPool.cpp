#include "game/fx/SharedPool.h"

#include "engine/pool/SpawnPool.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"

namespace vorlane {

// Looks the pool up afresh on each call and keeps no pointer, preferring the registered pool to
// the manager's.
engine::SpawnPool* SharedPool(engine::World& world) {
  if (engine::SpawnPool* p = engine::SpawnPool::Find(world, kSharedSpawnPoolName)) return p;
  return Manager::SharedSpawnPool();
}

}  // namespace vorlane
