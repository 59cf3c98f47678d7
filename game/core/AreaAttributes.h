#pragma once

#include <string>
#include <vector>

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
  void Read(engine::Fields& f);
};

}  // namespace vorlane
