#include "game/ui/ItemUISlot.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/items/ItemManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ItemUISlot)

void ItemUISlot::Read(engine::Fields& f) {
  f.field("equipmentType", equipmentType)
      .field("specialSlot", specialSlot)
      .field("alphaFadeAmount", alphaFadeAmount);
}

void ItemUISlot::Init(int slotNumber) {
  slotNumber_ = slotNumber;
  slotType_ = SlotType::Inventory;
  ItemManager* items = ItemManager::instance();
  item_ = items ? items->GetInventoryItem(slotNumber) : nullptr;
}

}  // namespace vorlane
