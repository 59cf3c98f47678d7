#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/GameItem.h"

namespace vorlane {

class LootContainer;

// The loot window: shows a container's items. It holds the container, not a copy of its
// list, so what is taken leaves the container and an unloaded container leaves it empty.
class LootWindow : public engine::Component {
  VORLANE_COMPONENT(LootWindow)

 public:
  void Init(LootContainer& container);

  bool open() const { return gameObject().activeInHierarchy(); }
  // The container's list; empty once it is gone.
  const std::vector<GameItemPtr>& loot() const;
  LootContainer* container() const { return container_.Get(); }

 private:
  engine::Ref<LootContainer> container_;
};

}  // namespace vorlane
