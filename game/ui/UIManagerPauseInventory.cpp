// The pause menu's inventory tab: the slots and the selection box of the item last pressed.
#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "engine/data/EnumNames.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/SelectionBoxIcon.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

// Does nothing for a null widget, so the callers can pass an unset reference's Get() without a
// check of their own.
void Show(engine::Widget* w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

// The given alpha replaces the colour's own. The colour is taken by value, so the caller's copy
// keeps its alpha.
void Tint(engine::Widget* w, engine::Color c, float alpha) {
  if (!w) return;
  c.a = alpha;
  w->color = c;
}

// Decides between the stat columns and the description. RefreshSelectionBox picks a stat list for
// the same two types, so a new type with stats has to be added in both places.
bool ShowsStats(const GameItem& item) {
  return item.type() == ItemType::Gun || item.type() == ItemType::Equipment;
}

std::string Upper(std::string s) {
  // Each byte goes in as unsigned char because std::toupper has undefined behaviour for negative
  // values, which a plain char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

void UIManager::InitInventoryTab() {
  // A slot's number is its index in inventorySlots, the same numbering that OnSelectSlot(int)
  // looks up.
  for (size_t i = 0; i < inventorySlots.size(); ++i)
    if (ItemUISlot* slot = inventorySlots[i].Get()) slot->Init(static_cast<int>(i));
  for (const auto& slot : equipSlots)
    if (slot) slot->InitEquipmentSlot();
  ClearInventorySelection();
}

// Both setters are needed: SetSelectedSlot(nullptr) clears the box but leaves _selectedItem as it
// was. Neither of them looks at _blockEvents, so this also works while a window is open.
void UIManager::ClearInventorySelection() {
  ResetStringArray(selectionBoxStats);
  SetSelectedSlot(nullptr);
  SetSelectedItem(nullptr);
}

void UIManager::EnableInventorySlots(bool doEnable) {
  for (const auto& slot : inventorySlots)
    if (slot) slot->SetEnabled(doEnable);
  for (const auto& slot : equipSlots)
    if (slot) slot->SetEnabled(doEnable);
}

// ---------------------------------------------------------------------------------------------
// What the slots send

void UIManager::OnSelectItem(const GameItemPtr& item) {
  // The window requests set _blockEvents, so a press that arrives behind an open message window
  // leaves the selection alone.
  if (_blockEvents) return;
  world().log().Infof("$N ON SELECT Item: {}", item ? item->name() : std::string("null"));
  SetSelectedItem(item);
}

void UIManager::OnDeselectItem() {
  if (!_blockEvents) SetSelectedItem(nullptr);
}

void UIManager::OnMoveHighlight(engine::Transform* t) {
  if (_blockEvents || !t || !slotHighlight) return;
  slotHighlight->transform().SetPosition(t->position());
}

// An object that isn't a Transform casts to null, which OnMoveHighlight ignores.
void UIManager::OnMoveHighlightMessage(engine::Object* t) {
  OnMoveHighlight(dynamic_cast<engine::Transform*>(t));
}

void UIManager::OnSelectSlot(int slotNum) {
  if (_blockEvents) return;
  world().log().Infof("$N ON SELECT SLOT: {}", slotNum);
  if (pauseMenuState != PauseMenuState::Inventory) return;
  // The range is checked while the number is still signed; a negative one cast to size_t would
  // become a huge index.
  if (slotNum < 0 || slotNum >= static_cast<int>(inventorySlots.size())) return;
  SetSelectedSlot(inventorySlots[static_cast<size_t>(slotNum)].Get());
}

void UIManager::OnDeselectSlot() {
  if (!_blockEvents) SetSelectedSlot(nullptr);
}

void UIManager::OnDestroyItem() {
  // The slots select by item, not by slot number, so the slot is the inventory slot that
  // shows the selected item.
  ItemUISlot* slot = _selectedSlot.Get();
  // With no slot selected, the slot is found through the selected item. The loop doesn't stop at a
  // match, so if several slots showed the item the last one would be taken.
  if (!slot && _selectedItem) {
    for (const auto& s : inventorySlots)
      if (s && s->gameItem() == _selectedItem) slot = s.Get();
  }
  if (!slot || !slot->gameItem()) {
    world().log().Info("Nothing selected to destroy");
    return;
  }
  world().log().Infof("Destroy item: {}", slot->gameItem()->name());
  // The item manager gets the slot while it still holds its item; the slot is emptied only
  // afterwards.
  if (ItemManager* items = ItemManager::instance()) items->DestroyItemInSlot(slot);
  slot->SetGameItem(nullptr);
  if (!_blockEvents) {
    SetSelectedSlot(nullptr);
    SetSelectedItem(nullptr);
  }
}

// A disabled button stays visible: its object is activated in both cases, and only the collider
// goes off and the sprite fades to 0.6.
void UIManager::EnableEquipButton(bool doEnable) {
  if (!equipButton) return;
  equipButton->SetActive(true);
  if (auto* c = equipButton->GetComponent<engine::WidgetCollider>()) c->SetEnabled(doEnable);
  if (equipButtonSprite) equipButtonSprite->color.a = doEnable ? 1.0f : 0.6f;
}

// ---------------------------------------------------------------------------------------------
// The selection box

void UIManager::ClearSelectionBox() {
  Show(selectionBoxBG.Get(), false);
  Show(bgHolder.Get(), false);
  // The casts give the list a single element type, without which the braced list of different
  // widget classes wouldn't compile in this loop.
  for (engine::Widget* w : {static_cast<engine::Widget*>(slotHighlight.Get()),
                            static_cast<engine::Widget*>(selectionNameLabel.Get()),
                            static_cast<engine::Widget*>(selectionIcon.Get()),
                            static_cast<engine::Widget*>(selectionValueLabel.Get()),
                            static_cast<engine::Widget*>(selectionDescription.Get()),
                            static_cast<engine::Widget*>(selectionColumn1Label.Get()),
                            static_cast<engine::Widget*>(selectionColumn2Label.Get())})
    Show(w, false);
  DisableSelectionIcons();
  ResetUpgradeSlots();
}

// What both ways of selecting show alike: the highlight (where it stands), the backing, the
// name, the description or the stat columns, the icon and the tinted background.
void UIManager::ShowSelectedItem(const GameItem& item, const std::string& name, float tintAlpha) {
  // The item must have a base item, as it is dereferenced without a check.
  const BaseItem& base = *item.baseItem();
  Show(slotHighlight.Get(), true);
  Show(bgHolder.Get(), true);
  if (selectionNameLabel) {
    Show(selectionNameLabel.Get(), true);
    selectionNameLabel->SetText(name);
  }
  // Either the description or the two columns are visible, not both. The columns are only switched
  // on here; their text comes later, from RefreshSelectionBox through SetStatLabel.
  const bool stats = ShowsStats(item);
  Show(selectionDescription.Get(), !stats);
  if (!stats && selectionDescription) selectionDescription->SetText(base.description);
  Show(selectionColumn1Label.Get(), stats);
  Show(selectionColumn2Label.Get(), stats);
  if (selectionIcon) {
    Show(selectionIcon.Get(), true);
    selectionIcon->SetSpriteName(base.iconName);
    selectionIcon->MakePixelPerfect();
  }
  Show(selectionBoxBG.Get(), true);
  Tint(selectionBoxBG.Get(), item.color(), tintAlpha);
  Tint(bgHolder.Get(), item.color(), tintAlpha);
}

// The slot is remembered even when it is empty. A null or empty slot clears the box and returns
// before _selectedItem is touched, which is why ClearInventorySelection and OnDestroyItem also
// call SetSelectedItem(nullptr).
void UIManager::SetSelectedSlot(ItemUISlot* slot) {
  _selectedSlot.Reset(slot);
  const GameItemPtr item = slot ? slot->gameItem() : nullptr;
  if (!item) {
    ClearSelectionBox();
    return;
  }
  // Has to be set before RefreshSelectionBox, which takes the item from this field and not from a
  // parameter.
  _selectedItem = item;
  if (slotHighlight) slotHighlight->transform().SetPosition(slot->transform().position());
  ShowSelectedItem(*item, GameItem::ColorToHex(item->color()) + item->name(), 0.333f);
  world().log().Infof("SET BG COLOR! bgHolder: {}", bgHolder ? bgHolder->gameObject().name() : "null");
  // Read after ShowSelectedItem has given the label its new name, so that the box isn't sized for
  // the previous one.
  if (selectionBoxBG && selectionNameLabel) selectionBoxBG->size.x = selectionNameLabel->lineWidth;
  if (selectionValueLabel) {
    Show(selectionValueLabel.Get(), true);
    selectionValueLabel->SetText("[00FF00]$ " + std::to_string(item->itemValue()));
  }
  RefreshSelectionBox();
  RefreshUpgradeSlots(item);
}

// Selects by item alone: _selectedSlot isn't changed and the highlight is shown where it already
// stands, since moving it is left to OnMoveHighlight.
void UIManager::SetSelectedItem(const GameItemPtr& item) {
  world().log().Infof("selected item: {}", item ? item->name() : std::string("null"));
  _selectedItem = item;
  if (!item) {
    ClearSelectionBox();
    return;
  }
  ShowSelectedItem(*item, Upper(item->name()), 0.9f);
  // The printed width is scaled by the label's own scale and 52 is added for the box. A name
  // printed 200 wide at scale 1.5 gives 200 * 1.5 + 52 = 352.
  if (selectionBoxBG && selectionNameLabel)
    selectionBoxBG->size.x =
        selectionNameLabel->printedSize().x * selectionNameLabel->transform().localScale().x + 52.0f;
  // Junk counts as sell-only unless its quality is Heirloom. For other items the value is hidden
  // here, while SetSelectedSlot shows a value for every item.
  const bool sellOnly = item->type() == ItemType::Junk && item->quality != ItemQuality::Heirloom;
  Show(selectionValueLabel.Get(), sellOnly);
  if (sellOnly && selectionValueLabel)
    selectionValueLabel->SetText("[99FF00]$ " + std::to_string(item->itemValue()));
  Show(sellOnlyLabel.Get(), sellOnly);
  RefreshSelectionBox();
  RefreshUpgradeSlots(item);
}

// Works on _selectedItem, so both setters store the item first. The lines and icons are built
// against the similar item now equipped; without an item manager that item is null.
void UIManager::RefreshSelectionBox() {
  if (!_selectedItem) return;
  ItemManager* items = ItemManager::instance();
  const GameItemPtr worn = items ? items->GetEquippedBySimilarItem(_selectedItem) : nullptr;
  const std::vector<ItemStat::Identifier>* list = nullptr;
  if (_selectedItem->type() == ItemType::Gun) list = &gunIconStats;
  if (_selectedItem->type() == ItemType::Equipment) list = &equipmentIconStats;
  // Types without a stat list only need the icons of the previous selection switched off, as
  // ShowSelectedItem has already hidden their columns.
  if (!list) {
    DisableSelectionIcons();
    return;
  }
  const SelectionBoxStats built = SelectionBoxStats::Build(*_selectedItem, worn, *list);
  selectionBoxStats = built.lines;
  built.Show(selectionStatIcons, nullptr, nullptr);
  SetStatLabel();
}

// An entry number outside the array is ignored. The text reaches a label at the next SetStatLabel,
// unless RefreshSelectionBox replaces all the lines before that.
void UIManager::SetStatString(int entryNum, const std::string& amount) {
  if (entryNum >= 0 && entryNum < static_cast<int>(selectionBoxStats.size()))
    selectionBoxStats[static_cast<size_t>(entryNum)] = amount;
}

// Entries 0 to 2 fill the first column and 3 to 5 the second, one per line. The array is emptied
// afterwards, so a second call without new lines would blank both columns.
void UIManager::SetStatLabel() {
  const auto& l = selectionBoxStats;
  if (selectionColumn1Label) selectionColumn1Label->SetText(l[0] + "\n" + l[1] + "\n" + l[2]);
  if (selectionColumn2Label) selectionColumn2Label->SetText(l[3] + "\n" + l[4] + "\n" + l[5]);
  ResetStringArray(selectionBoxStats);
}

void UIManager::ResetStringArray(std::array<std::string, 6>& array) {
  for (std::string& s : array) s.clear();
}

void UIManager::DisableSelectionIcons() {
  for (const auto& icon : selectionStatIcons)
    if (icon) icon->gameObject().SetActive(false);
}

// Slots show the upgrades available and stars those bought, each from index 0. With 3 available
// and 1 bought, slots 0 to 2 and star 0 are visible. Widgets past the count are switched off, so
// nothing stays from the item before.
void UIManager::RefreshUpgradeSlots(const GameItemPtr& item) {
  if (upgradeSlots.empty() || !item) return;
  for (size_t i = 0; i < upgradeSlots.size(); ++i)
    Show(upgradeSlots[i].Get(), static_cast<int>(i) < item->upgradesAvailable());
  for (size_t i = 0; i < upgradeStars.size(); ++i)
    Show(upgradeStars[i].Get(), static_cast<int>(i) < item->upgradesBought());
}

void UIManager::ResetUpgradeSlots() {
  for (const auto& s : upgradeStars) Show(s.Get(), false);
  for (const auto& s : upgradeSlots) Show(s.Get(), false);
}

void UIManager::SelectedItemDetails() {
  // A selected slot takes precedence: if it is empty, nothing is reported, even when _selectedItem
  // is set.
  const GameItemPtr item = _selectedSlot ? _selectedSlot->gameItem() : _selectedItem;
  if (!item) {
    world().log().Info("$N No Item Selected.... ");
    return;
  }
  world().log().Infof("$N Selected Item: {}", item->name());
  for (size_t i = 0; i < item->stats().size(); ++i) {
    const ItemStat& s = item->stats()[i];
    world().log().Infof("    Stat[{}] - {} ({}) {}", i, engine::EnumToString(s.id), s.amount,
                        engine::EnumToString(s.modifier));
  }
}

}  // namespace vorlane
