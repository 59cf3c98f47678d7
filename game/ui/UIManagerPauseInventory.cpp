// The pause menu's inventory tab.
#include "engine/scene/GameObject.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void UIManager::InitInventoryTab() {
  for (size_t i = 0; i < inventorySlots.size(); ++i)
    if (ItemUISlot* slot = inventorySlots[i].Get()) slot->Init(static_cast<int>(i));
  ClearInventorySelection();
}

void UIManager::ClearInventorySelection() {}

void UIManager::EnableInventorySlots(bool doEnable) {
  for (const auto& slot : inventorySlots)
    if (slot) slot->SetEnabled(doEnable);
  for (const auto& slot : equipSlots)
    if (slot) slot->SetEnabled(doEnable);
}

}  // namespace vorlane
