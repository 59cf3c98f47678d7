/*
 * Shows one item in an inventory, equipment, store or key slot and handles picking and dragging
 * it. Each kind has its own set-up call, which fixes the slot's type before the item is drawn;
 * slots not marked special then follow the ItemManager in Update. A drag lives in state shared by
 * the World's slots: OnPress records the item, OnDrag moves the selection to the slot under the
 * pointer, and the release places or equips the item there. Selections are reported as messages to
 * the tagged manager object.
 */
#include "game/ui/ItemUISlot.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Atlases.h"
#include "engine/ui/DragCursor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/UISoundType.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ItemUISlot)

namespace {

std::string NameOrNull(const GameItemPtr& item) {
  return item ? item->name() : std::string("null");
}

bool ShowsCount(const GameItemPtr& item) {
  return item && (item->type() == ItemType::Consumable || item->type() == ItemType::Junk);
}

}  // namespace

void ItemUISlot::Read(engine::Fields& f) {
  f.ref("icon", icon)
      .ref("equippedIcon", equippedIcon)
      .ref("background", background)
      .ref("stackLabel", stackLabel)
      .field("equipmentType", equipmentType)
      .field("specialSlot", specialSlot)
      .field("alphaFadeAmount", alphaFadeAmount);
}

// --- Shared state ---

ItemUISlot::Shared& ItemUISlot::shared() const {
  return world().System<Shared>();
}

// The static calls have no slot and so no world(); they go through the current World and, when
// there is none, answer as if nothing were selected or dragged.
ItemUISlot::Shared* ItemUISlot::CurrentShared() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<Shared>() : nullptr;
}

ItemUISlot* ItemUISlot::selectedSlot() {
  Shared* s = CurrentShared();
  return s ? s->selected.Get() : nullptr;
}

bool ItemUISlot::itemDragged() {
  Shared* s = CurrentShared();
  return s && s->dragged;
}

GameItemPtr ItemUISlot::draggedItem() {
  Shared* s = CurrentShared();
  return s ? s->dragged : nullptr;
}

void ItemUISlot::ClearSelectedSlot() {
  if (Shared* s = CurrentShared()) s->selected.Reset();
}

void ItemUISlot::CloseMenu() {
  Shared* s = CurrentShared();
  if (!s || !s->dragged) return;
  // The item never left its place: the drag ends as a drop back onto its own slot.
  if (ItemUISlot* from = s->initial.Get()) {
    from->SetPartsAlpha(1.0f);
    if (engine::DragCursor* c = from->Cursor()) c->Clear();
  }
  // Done even if the starting slot is gone, so no drag outlives the menu.
  s->dragged.reset();
}

void ItemUISlot::FindShared() {
  Shared& s = shared();
  // After the first search, another is made only when the manager is missing, so a replacement is
  // picked up. iconAtlas keeps its value if the ItemManager is absent or names no atlas.
  if (s.found && s.manager) return;
  s.found = true;
  s.manager.Reset(world().FindWithTag(MANAGER_TAG));
  if (ItemManager* items = ItemManager::instance())
    if (!items->iconAtlas().empty())
      s.iconAtlas = world().System<engine::Atlases>().Get(items->iconAtlas());
}

// --- Set-up ---

void ItemUISlot::Init(int slotNumber) {
  ClearSelectedSlot();
  slotNumber_ = slotNumber;
  slotType_ = SlotType::Inventory;
  allowDragging_ = true;
  // slotItem() looks the item up by slotType_ and slotNumber_, so both are set first.
  Init(slotItem());
}

void ItemUISlot::InitEquipmentSlot() {
  ClearSelectedSlot();
  slotType_ = SlotType::Equip;
  // No drag starts here, though one may end here through TryEquip. equipmentType must already be
  // set, as slotItem() looks the item up by it.
  allowDragging_ = false;
  Init(slotItem());
}

void ItemUISlot::InitStoreSlot(GameItemPtr item) {
  ClearSelectedSlot();
  slotType_ = SlotType::NPC;
  // Turns off Update's check: slotItem() gives null for this kind, so the next Update would
  // otherwise empty the slot.
  specialSlot = true;
  allowDragging_ = false;
  Init(std::move(item));
}

void ItemUISlot::InitKeySlot(GameItemPtr item) {
  ClearSelectedSlot();
  slotType_ = SlotType::Key;
  specialSlot = true;
  allowDragging_ = false;
  // A key place without an item hides its whole object rather than showing an empty slot.
  if (!item) {
    gameObject().SetActive(false);
    item_.reset();
    return;
  }
  gameObject().SetActive(true);
  Init(std::move(item));
}

void ItemUISlot::Init(GameItemPtr item) {
  FindShared();
  if (engine::Sprite* s = icon.Get()) s->SetAtlas(shared().iconAtlas);
  UpdateSlot(std::move(item));
}

GameItemPtr ItemUISlot::slotItem() const {
  ItemManager* items = ItemManager::instance();
  if (!items) return nullptr;
  switch (slotType_) {
    case SlotType::Inventory:
      return items->GetInventoryItem(slotNumber_);
    case SlotType::Equip:
      return items->GetEquipmentItem(equipmentType);
    case SlotType::NPC:
    case SlotType::Key:
      break;
  }
  return nullptr;
}

void ItemUISlot::Update() {
  if (specialSlot) return;
  GameItemPtr should = slotItem();
  // Compares pointers, so another item or none redraws the slot, while a change inside the same
  // item doesn't.
  if (should != item_) UpdateSlot(std::move(should));
}

void ItemUISlot::UpdateSlot(GameItemPtr item) {
  item_ = std::move(item);
  if (engine::Label* count = stackLabel.Get()) {
    if (ShowsCount(item_)) {
      count->SetEnabled(true);
      const int n = item_->stackSizeCurrent();
      // A single item shows no number: 1 gives an empty text, 2 gives "2".
      count->SetText(n >= 2 ? std::to_string(n) : std::string());
    } else {
      count->SetText("");
      count->SetEnabled(false);
    }
  }
  if (engine::Sprite* s = icon.Get()) {
    if (item_) {
      const std::string name = item_->basicIcon();
      world().log().Infof("$N Changing Icon to: {} from atlas({})", name, s->spriteName());
      if (!s->atlas()) s->SetAtlas(shared().iconAtlas);
      s->SetSpriteName(name);
      s->MakePixelPerfect();
      s->SetEnabled(true);
    } else {
      s->SetEnabled(false);
    }
  }
  if (engine::Widget* bg = background.Get()) {
    if (slotType_ == SlotType::Key) {
      bg->color = engine::Color::white;
    } else if (item_) {
      engine::Color c = item_->color();
      c.a = ICON_BG_ALPHA;
      bg->color = c;
    } else {
      bg->color = engine::Color(1.0f, 1.0f, 1.0f, EMPTY_BG_ALPHA);
    }
  }
}

void ItemUISlot::SetEquipped(bool equipped) {
  if (engine::Sprite* s = equippedIcon.Get()) s->SetEnabled(equipped);
}

void ItemUISlot::RefreshEquipStatus() {
  ItemManager* items = ItemManager::instance();
  SetEquipped(item_ && items && items->CheckedEquipped(item_));
}

void ItemUISlot::SetColor(engine::Color c) {
  if (engine::Widget* bg = background.Get()) bg->color = c;
  if (engine::Sprite* s = icon.Get()) s->color = c;
}

// --- Messages and sounds ---

void ItemUISlot::Send(const char* message) {
  // Checked on each send, in case the manager has gone since the last; with none, the message is
  // dropped.
  FindShared();
  if (engine::GameObject* m = shared().manager.Get()) m->SendMessage(message);
}

void ItemUISlot::Send(const char* message, const GameItemPtr& item) {
  FindShared();
  if (engine::GameObject* m = shared().manager.Get())
    m->SendMessage(message, engine::SharedArg(item));
}

void ItemUISlot::Send(const char* message, engine::Object* target) {
  FindShared();
  if (engine::GameObject* m = shared().manager.Get())
    m->SendMessage(message, engine::Ref<engine::Object>(target));
}

void ItemUISlot::Sound(UISoundType type) const {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

void ItemUISlot::SelectThis() {
  shared().selected.Reset(this);
  Send("OnMoveHighlight", &transform());
}

void ItemUISlot::SetPartsAlpha(float a) {
  if (engine::Sprite* s = icon.Get()) s->SetAlpha(a);
  if (engine::Widget* bg = background.Get()) bg->SetAlpha(a);
  if (engine::Label* l = stackLabel.Get()) l->SetAlpha(a);
}

engine::DragCursor* ItemUISlot::Cursor() const {
  auto cursors = world().FindObjectsOfType<engine::DragCursor>(true);
  return cursors.empty() ? nullptr : cursors.front();
}

// --- Pointer input ---

void ItemUISlot::OnPress(bool down) {
  Shared& s = shared();
  // A draggable slot starts a drag on press and ends it on release; the others select on press and
  // ignore the release.
  if (allowDragging_) {
    if (down) {
      if (item_) {
        // The item stays in its place while it is dragged.
        s.dragged = item_;
        Replace(item_, slotNumber_);
        SetPartsAlpha(alphaFadeAmount);
        Sound(UISoundType::InventorySelect);
        // dragged and the fade come before this: UpdateCursor reads the one and undoes the other
        // when there is no base item. It also records this slot as the drag's start.
        UpdateCursor();
      } else if (!s.dragged) {
        Send("OnDeselectItem");
        s.selected.Reset();
        Sound(UISoundType::InventoryDrop);
      }
    } else if (s.dragged) {
      // The drop goes to the shared selection, which OnDrag has kept on the last slot passed over;
      // without one the item returns to this slot.
      ItemUISlot* target = s.selected.Get();
      if (target && target->slotType_ == SlotType::Equip) {
        TryEquip(*target);
      } else {
        PlaceItem(target ? target : this);
      }
    }
    return;
  }
  if (!down || s.selected.Get() == this) return;
  if (item_) {
    Sound(UISoundType::InventorySelect);
    switch (slotType_) {
      case SlotType::Key:
        Send("OnSelectKeyItem", this);
        break;
      case SlotType::NPC:
        Send("OnSelectSlot", this);
        break;
      default:
        Send("OnSelectItem", item_);
        break;
    }
    SelectThis();
  } else {
    switch (slotType_) {
      case SlotType::Key:
        Send("OnDeselectKeyItem");
        break;
      case SlotType::NPC:
        Send("OnDeselectNPCItem");
        break;
      default:
        Send("OnDeselectItem");
        break;
    }
    s.selected.Reset();
  }
}

void ItemUISlot::OnDrag(engine::Vec2 /*delta*/) {
  if (!shared().dragged) return;
  engine::GameObject* under = world().System<engine::UiSystem>().objectUnderPointer();
  // Off the slots the selection stays as it was, so a release there drops on the last slot passed.
  if (!under || !under->CompareTag(SLOT_TAG)) return;
  if (ItemUISlot* slot = under->GetComponent<ItemUISlot>()) slot->SelectThis();
}

// --- Drag and drop ---

void ItemUISlot::UpdateCursor() {
  Shared& s = shared();
  world().log().Infof("$N Update Cursor {}", NameOrNull(s.dragged));
  engine::DragCursor* cursor = Cursor();
  // Only a live drag records its start. After a drop dragged is already null, so initial is kept
  // and TryEquip can still report the starting slot.
  if (s.dragged && s.dragged->bItem) {
    if (cursor) cursor->Show(s.iconAtlas, s.dragged->basicIcon());
    s.initial.Reset(this);
    s.selected.Reset(this);
    Send("OnSelectItem", s.dragged);
    Send("OnMoveHighlight", &transform());
  } else {
    world().log().Info("$N UI Cursor Clear");
    if (cursor) cursor->Clear();
    SetPartsAlpha(1.0f);
  }
}

int ItemUISlot::initialIndex() const {
  const ItemUISlot* from = shared().initial.Get();
  return from ? from->slotNumber_ : slotNumber_;
}

GameItemPtr ItemUISlot::Replace(const GameItemPtr& item, int index) {
  ItemManager* items = ItemManager::instance();
  // PlaceItem takes the result as what the index held before; without an ItemManager the item is
  // handed straight back.
  return items ? items->AddItemToInventorySlot(item, index) : item;
}

void ItemUISlot::MoveItem(const GameItemPtr& item, int index) {
  world().log().Infof("$N Moving item: {} to slot#{}", NameOrNull(item), index);
  Replace(item, index);
}

void ItemUISlot::PlaceItem(ItemUISlot* target) {
  Shared& s = shared();
  const GameItemPtr dragged = s.dragged;
  const int at = target->slotNumber_;
  // From slot 3 to slot 7, the dragged item goes to 7 and what 7 held comes back here, to be put
  // in 3 below. An empty 7 gives null, which is written to 3.
  const GameItemPtr displaced = Replace(dragged, at);
  world().log().Infof("$N Placing item: {} at Slot#{}", NameOrNull(dragged), at);
  if (dragged == target->item_) {
    Sound(UISoundType::Decline);
  } else if (displaced) {
    Sound(UISoundType::InventorySwap);
  } else {
    Sound(UISoundType::InventoryDrop);
  }
  // A drop elsewhere: what was displaced (nothing, for an empty slot) takes the place the
  // drag began from.
  if (target != s.initial.Get()) MoveItem(displaced, initialIndex());
  // Cleared first, so UpdateCursor takes the branch that clears the cursor.
  s.dragged.reset();
  SetPartsAlpha(1.0f);
  UpdateCursor();
}

void ItemUISlot::TryEquip(ItemUISlot& target) {
  Shared& s = shared();
  // A copy keeps the item, and the reference passed to EquipItem, valid after s.dragged is reset.
  const GameItemPtr dragged = s.dragged;
  const BaseItem& base = *dragged->bItem;
  world().log().Infof("Releasing item on equip slot[{}].. _draggedItem.baseItem.type: {}",
                      engine::EnumToString(target.equipmentType), engine::EnumToString(base.type));
  world().log().Infof("_draggedItem.baseItem.slot: {}", engine::EnumToString(base.slot));
  ItemManager* items = ItemManager::instance();
  bool accepted = false;
  // A weapon slot goes by the item's type, the clothing slots by its slot field, and a slot of
  // kind None takes nothing.
  switch (target.equipmentType) {
    case EquipmentSlotType::Weapon:
      accepted = base.type == ItemType::Gun;
      break;
    case EquipmentSlotType::Hat:
      accepted = base.slot == ItemSlot::Hat;
      // The Headlamp can't come off while it is the only light.
      if (accepted && items && items->usingMiningHelmet() && PlayerManager::inTotalDarkArea()) {
        if (UIManager* ui = Manager::ui()) ui->Notify(UIPlayerEvent::CantRemoveEquipment);
        accepted = false;
      }
      break;
    case EquipmentSlotType::Buckle:
      accepted = base.slot == ItemSlot::Buckle;
      break;
    case EquipmentSlotType::Shoes:
      accepted = base.slot == ItemSlot::Shoes;
      break;
    case EquipmentSlotType::None:
      break;
  }
  if (accepted && items) {
    EquipItem(dragged, target);
    return;
  }
  // A refusal writes the item back to the index it came from, ends the drag and then sends the
  // starting slot to the manager.
  Sound(UISoundType::Decline);
  MoveItem(dragged, initialIndex());
  s.dragged.reset();
  UpdateCursor();
  Send("OnSelectSlot", s.initial.Get());
}

void ItemUISlot::EquipItem(const GameItemPtr& item, ItemUISlot& target) {
  Shared& s = shared();
  world().log().Infof("Trying to equip: {} in equip slot: {}", item->name(),
                      engine::EnumToString(target.equipmentType));
  Sound(target.equipmentType == EquipmentSlotType::Weapon ? UISoundType::GunEquip
                                                          : UISoundType::InventoryEquip);
  // Not tested for null here: TryEquip makes this call only with an ItemManager present.
  ItemManager* items = ItemManager::instance();
  // off is what was worn before. Trading hats gives the old one, which goes to the starting index;
  // a first hat gives null, and that null is written to the index once CheckedEquipped confirms
  // the change. With null and no confirmation nothing is moved.
  const GameItemPtr off =
      item->type() == ItemType::Equipment ? items->Equip(item) : items->EquipWeapon(item, false);
  // What came off takes the place the new item left. A refused change left the item where
  // it was, and nothing may be moved over it.
  if (off || items->CheckedEquipped(item)) MoveItem(off, initialIndex());
  if (UIManager* ui = Manager::ui()) ui->OnEquip();
  s.dragged.reset();
  // With dragged now null, this clears the cursor and brings this slot back to full alpha.
  UpdateCursor();
}

}  // namespace vorlane
