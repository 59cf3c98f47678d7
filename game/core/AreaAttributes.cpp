/*
 * Binds the keys of an area's data entry to its members, spawn points and ammo table included.
 */
#include "game/core/AreaAttributes.h"

#include "engine/data/Fields.h"

namespace vorlane {

void AreaAttributes::Read(engine::Fields& f) {
  f.field("areaName", areaName)
      .field("sceneName", sceneName)
      .field("playerSpawnPoints", playerSpawnPoints)
      .field("containerAmmo", containerAmmo);
}

}  // namespace vorlane
