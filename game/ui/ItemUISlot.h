#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "game/items/GameItem.h"

namespace vorlane {

// The widget of one item place on screen: an inventory slot, an equipment slot, a vendor slot
// or a key item. This holds what the item manager reads of it; the widgets, drag and drop and
// the slot kinds' set-up come with the inventory screen.
class ItemUISlot : public engine::Component {
  VORLANE_COMPONENT(ItemUISlot)

 public:
  enum class SlotType { Inventory = 0, Equip = 1, NPC = 2, Key = 3 };
  enum class EquipmentSlotType { None = 0, Weapon = 1, Hat = 2, Buckle = 3, Shoes = 4 };

  void Read(engine::Fields& f) override;

  // Becomes the inventory slot of that index, showing the inventory's item there.
  void Init(int slotNumber);

  const GameItemPtr& gameItem() const { return item_; }
  void SetGameItem(GameItemPtr item) { item_ = std::move(item); }
  int index() const { return slotNumber_; }
  SlotType slotType() const { return slotType_; }

  EquipmentSlotType equipmentType = EquipmentSlotType::None;
  bool specialSlot = false;
  float alphaFadeAmount = 0.3f;

 private:
  GameItemPtr item_;
  int slotNumber_ = -1;
  SlotType slotType_ = SlotType::Inventory;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ItemUISlot::EquipmentSlotType, {"None", 0}, {"Weapon", 1}, {"Hat", 2},
                   {"Buckle", 3}, {"Shoes", 4})
VORLANE_ENUM_NAMES(vorlane::ItemUISlot::SlotType, {"Inventory", 0}, {"Equip", 1}, {"NPC", 2},
                   {"Key", 3})
