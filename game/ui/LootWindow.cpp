#include "game/ui/LootWindow.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LootWindow)

void LootWindow::Init(std::vector<GameItemPtr> loot) {
  loot_ = std::move(loot);
  gameObject().SetActive(true);
}

}  // namespace vorlane
