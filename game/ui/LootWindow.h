#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/items/GameItem.h"

namespace vorlane {

// The loot window: shows a container's items (its rows come later).
class LootWindow : public engine::Component {
  VORLANE_COMPONENT(LootWindow)

 public:
  void Init(std::vector<GameItemPtr> loot);

  bool open() const { return gameObject().activeInHierarchy(); }
  const std::vector<GameItemPtr>& loot() const { return loot_; }

 private:
  std::vector<GameItemPtr> loot_;
};

}  // namespace vorlane
