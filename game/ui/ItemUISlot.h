#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/PointerHandler.h"
#include "game/items/GameItem.h"

namespace engine {
class Atlas;
class DragCursor;
class Label;
class Sprite;
class Widget;
}  // namespace engine

namespace vorlane {

enum class UISoundType;

// The widget of one item place on screen: an inventory slot of the pause menu, an equipment
// slot (gun, hat, buckle, shoes), a slot of the vendor's stock or a key item in the journal.
// It shows the item's icon, stack count, quality colour and equipped mark, follows the
// inventory frame by frame, and carries the inventory screen's drag and drop. It changes
// nothing on screen outside itself: selections go as messages by name to the object tagged
// "Manager". Slots that take drops carry the tag "ItemSlot".
class ItemUISlot : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(ItemUISlot)

 public:
  enum class SlotType { Inventory = 0, Equip = 1, NPC = 2, Key = 3 };
  enum class EquipmentSlotType { None = 0, Weapon = 1, Hat = 2, Buckle = 3, Shoes = 4 };

  static constexpr const char* MANAGER_TAG = "Manager";
  static constexpr const char* SLOT_TAG = "ItemSlot";
  static constexpr float ICON_BG_ALPHA = 0.85f;
  static constexpr float EMPTY_BG_ALPHA = 0.25f;

  void Read(engine::Fields& f) override;
  // A slot that follows the inventory redraws when the item it should show changes.
  void Update() override;

  // --- Set-up ---
  // Becomes the inventory slot of that index, showing the inventory's item there.
  void Init(int slotNumber);
  // Becomes the equipment slot of its equipmentType, showing what is worn (or the gun).
  void InitEquipmentSlot();
  // A vendor slot showing `item`; it does not follow the inventory.
  void InitStoreSlot(GameItemPtr item);
  // A key slot: without an item its object goes off, else on and showing it.
  void InitKeySlot(GameItemPtr item);
  // The common part: the "Manager" object and the icon atlas, then the item drawn.
  void Init(GameItemPtr item);
  void UpdateSlot(GameItemPtr item);
  void SetEquipped(bool equipped);
  void RefreshEquipStatus();
  void SetColor(engine::Color c);
  // The pause menu or the vendor window closed: a drag in progress ends where it began.
  static void CloseMenu();
  static void ClearSelectedSlot();

  // --- Pointer input ---
  void OnPress(bool down) override;
  void OnDrag(engine::Vec2 delta) override;

  // --- State ---
  const GameItemPtr& gameItem() const { return item_; }
  // Shows `item` without redrawing (the widget's own record of what it shows).
  void SetGameItem(GameItemPtr item) { item_ = std::move(item); }
  int index() const { return slotNumber_; }
  SlotType slotType() const { return slotType_; }
  bool allowDragging() const { return allowDragging_; }
  // What the slot should show: the inventory's item at its index, the worn item (or gun) of
  // its equipment type; none for vendor and key slots.
  GameItemPtr slotItem() const;
  // The selected slot (during a drag, the slot under the pointer); null when none.
  static ItemUISlot* selectedSlot();
  static bool itemDragged();
  static GameItemPtr draggedItem();

  // --- Editor values ---
  engine::Ref<engine::Sprite> icon;
  engine::Ref<engine::Sprite> equippedIcon;
  engine::Ref<engine::Widget> background;
  engine::Ref<engine::Label> stackLabel;
  EquipmentSlotType equipmentType = EquipmentSlotType::None;
  bool specialSlot = false;
  float alphaFadeAmount = 0.3f;

  // What all slots of a World share, so that one drag exists at a time.
  class Shared final : public engine::WorldSystem {
   public:
    using WorldSystem::WorldSystem;
    engine::Ref<ItemUISlot> selected;
    engine::Ref<ItemUISlot> initial;
    GameItemPtr dragged;
    engine::Ref<engine::GameObject> manager;
    engine::Atlas* iconAtlas = nullptr;
    bool found = false;
  };

 private:
  Shared& shared() const;
  static Shared* CurrentShared();
  void FindShared();
  void Send(const char* message);
  void Send(const char* message, const GameItemPtr& item);
  void Send(const char* message, engine::Object* target);
  void SelectThis();
  void SetPartsAlpha(float a);
  void UpdateCursor();
  engine::DragCursor* Cursor() const;
  void PlaceItem(ItemUISlot* target);
  void TryEquip(ItemUISlot& target);
  void EquipItem(const GameItemPtr& item, ItemUISlot& target);
  void MoveItem(const GameItemPtr& item, int index);
  GameItemPtr Replace(const GameItemPtr& item, int index);
  int initialIndex() const;
  void Sound(UISoundType type) const;

  GameItemPtr item_;
  int slotNumber_ = -1;
  bool allowDragging_ = true;
  SlotType slotType_ = SlotType::Inventory;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ItemUISlot::EquipmentSlotType, {"None", 0}, {"Weapon", 1}, {"Hat", 2},
                   {"Buckle", 3}, {"Shoes", 4})
VORLANE_ENUM_NAMES(vorlane::ItemUISlot::SlotType, {"Inventory", 0}, {"Equip", 1}, {"NPC", 2},
                   {"Key", 3})
