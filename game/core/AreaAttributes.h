#pragma once

#include <string>
#include <vector>

#include "game/items/AmmoDropTable.h"
#include "game/player/PlayerManager.h"

namespace engine {
class Fields;
}

namespace vorlane {

// One area of the game: its name, its scene and the places the player can start in it.
struct AreaAttributes {
  std::string areaName;
  std::string sceneName;
  std::vector<PlayerManager::SpawnPoint> playerSpawnPoints;
  AmmoDropTable containerAmmo;
  void Read(engine::Fields& f);
  // When the area becomes current.
  void Init() { containerAmmo.Init(); }
};

}  // namespace vorlane
