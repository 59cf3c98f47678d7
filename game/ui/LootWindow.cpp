#include "game/ui/LootWindow.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/world/LootContainer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LootWindow)

void LootWindow::Init(LootContainer& container) {
  container_.Reset(&container);
  gameObject().SetActive(true);
}

const std::vector<GameItemPtr>& LootWindow::loot() const {
  static const std::vector<GameItemPtr> none;
  LootContainer* c = container_.Get();
  return c ? c->loot() : none;
}

}  // namespace vorlane
