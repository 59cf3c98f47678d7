#pragma once

#include <string>

#include "game/items/ItemEnums.h"

namespace vorlane {

// One of the player's attributes and the points spent on it.
struct BaseStat {
  BaseStatType id = BaseStatType::None;
  int amount = 0;

  std::string name() const;
  // The attribute's text shown to the player.
  std::string description() const;
};

}  // namespace vorlane
