#pragma once

#include <string>

#include "game/items/GameItem.h"

namespace vorlane {

// A key the player holds: found by name, with its remaining uses (-1 never runs out).
struct Key {
  std::string name;
  int uses = -1;
  std::string image;
  int bID = 0;
  GameItemPtr gameItem;
};

}  // namespace vorlane
