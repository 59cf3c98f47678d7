// The vendor slots report presses to the object tagged "Manager"; the vendor window has its
// own selection box, so these only pass them on. An inventory slot's selection stays in the
// pause menu.
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void UIManager::OnSelectSlot(engine::Object* slot) {
  auto* s = dynamic_cast<ItemUISlot*>(slot);
  world().log().Infof("$N ON SELECT SLOT: {}", s ? s->gameObject().name() : std::string("none"));
  // A refused equip hands the selection back to the inventory slot the drag began from: that
  // is the pause menu's selection, not the (closed) vendor window's.
  if (s && s->slotType() == ItemUISlot::SlotType::Inventory) {
    if (!_blockEvents && pauseMenuState == PauseMenuState::Inventory) SetSelectedSlot(s);
    return;
  }
  if (NPCWindow* w = npcWindow.Get()) w->SelectItem(s);
}

void UIManager::OnSelectEquipSlot(engine::Object* slot) {
  OnSelectSlot(slot);
}

void UIManager::OnDeselectNPCItem() {
  if (NPCWindow* w = npcWindow.Get()) w->DeselectItem();
}

}  // namespace vorlane
