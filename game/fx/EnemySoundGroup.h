#pragma once

#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "game/enemies/EnemyType.h"

namespace vorlane {

// The clips (by name) of one enemy kind in one sound group.
struct EnemySoundGroup {
  EnemyType enemyType = EnemyType::Walker;
  std::vector<std::string> sounds;
  void Read(engine::Fields& f) { f.field("enemyType", enemyType).field("sounds", sounds); }
};

}  // namespace vorlane
