/*
 * Keeps what the player carries in a slot array where null means free, next to a list of items
 * waiting for room. Awake makes one instance the World's service; Init needs that service, sizes
 * the array and rebuilds the contents from saved ids, and the ids gathered for a save are in the
 * form Init takes back. Items are handled by pointer, so removal looks for one particular object
 * and not for an equal base id. Adding junk or consumables tries existing stacks before a free
 * slot, and whatever does not fit remains with the caller.
 */
#include "game/items/ItemManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/items/ItemAttachmentPoint.h"
#include "game/items/ItemDatabase.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ItemManager)

ItemManager::ItemManager() {
  using Id = ItemStat::Identifier;
  using Mod = ItemStat::Modifier;
  // Fifteen entries, matching EQUIP_BONUS_COUNT, in the same order as the bonus getters in the
  // header. A shorter list would still compile and leave default entries at the end, so a new
  // bonus needs both the count and this list changed.
  equipBonuses_ = {{
      {Id::Armor, Mod::Added, 0.0f},
      {Id::Health, Mod::Added, 0.0f},
      {Id::Regen, Mod::Percent, 0.0f},
      {Id::Crit, Mod::Added, 0.0f},
      {Id::Evade, Mod::Added, 0.0f},
      {Id::MeleePower, Mod::Percent, 0.0f},
      {Id::Movement, Mod::Percent, 0.0f},
      {Id::ShootingMovement, Mod::Percent, 0.0f},
      {Id::Clip, Mod::Added, 0.0f},
      {Id::Reload, Mod::Percent, 0.0f},
      {Id::DPS, Mod::Percent, 0.0f},
      {Id::Force, Mod::Percent, 0.0f},
      {Id::Spread, Mod::Percent, 0.0f},
      {Id::Rate, Mod::Percent, 0.0f},
      {Id::Delay, Mod::Percent, 0.0f},
  }};
}

void ItemManager::Read(engine::Fields& f) {
  f.field("crowbarId", crowbarId).field("baseballBatId", baseballBatId);
  ReadStore(f);
}

void ItemManager::Awake() {
  // The World's instance is the first one that woke.
  ItemManager* current = world().RegisteredService<ItemManager>();
  // A later instance leaves before registering, so it neither replaces the service nor picks up
  // the database and atlas name.
  if (current && current != this) return;
  world().RegisterService(*this);
  // Without a database at this moment the atlas name stays empty, as it is not asked for again
  // here. Template lookups are unaffected, because FindByID and FindItemByName ask for the
  // database on each call.
  if (ItemDatabase* db = ItemDatabase::Instance()) {
    itemList.Reset(db);
    iconAtlas_ = db->iconAtlas();
  }
}

// Looked up on every call and not cached, so the result follows a change of the current World.
ItemManager* ItemManager::instance() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  return world->Service<ItemManager>();
}

void ItemManager::Init(const std::vector<std::string>& itemIds, const std::string& equippedGun,
                       const std::vector<int>& equippedItemIds,
                       const std::vector<std::string>& questItemIds, int inventorySize,
                       engine::Transform* pTransform) {
  ItemManager* im = instance();
  if (!im) {
    engine::Log::Current().Error("There is no ItemManager to hold the player's items.");
    return;
  }
  im->playerTransform.Reset(pTransform);
  // Both the list and its flag are reset before the points are set up again, so that points
  // gathered for an earlier player object are not kept.
  im->attachments_.clear();
  im->attachmentsCollected_ = false;
  im->SetAttachmentPoints();

  // A negative size becomes 0; cast to size_t unclamped, it would ask for an enormous array. From
  // here on the array's length equals totalInventorySize_, which CheckSpace and the search for a
  // free slot rely on together.
  im->totalInventorySize_ = std::max(inventorySize, 0);
  im->fixedInventory_.assign(static_cast<size_t>(im->totalInventorySize_), nullptr);
  im->questItems_.clear();
  im->pendingRewards_.clear();

  // Advances only when an item is stored, so empty and unusable ids leave no gap. With two slots,
  // the ids "", A, B, C put A in slot 0 and B in slot 1, and C waits.
  size_t slot = 0;
  for (const std::string& id : itemIds) {
    if (id.empty()) continue;
    GameItemPtr item = GameItem::FromId(id);
    if (!item) continue;
    if (slot >= im->fixedInventory_.size()) {
      // Saved while waiting for room (or the backpack is smaller now): it waits again.
      engine::Log::Current().Warningf(
          "[Warning] No inventory slot is left for the saved item \"{}\"; it waits for room.", id);
      im->pendingRewards_.push_back(item);
      continue;
    }
    im->fixedInventory_[slot++] = item;
  }

  if (!equippedGun.empty()) {
    GameItemPtr gun = GameItem::FromId(equippedGun);
    if (gun && gun->type() != ItemType::Gun) {
      engine::Log::Current().Warningf(
          "[Warning] The saved gun \"{}\" ({}) is not a gun; the hand stays empty.", equippedGun,
          gun->bItem->name);
      gun = nullptr;
    }
    if (gun) im->currentGun_ = gun;
  }

  constexpr ItemSlot kSlots[3] = {ItemSlot::Hat, ItemSlot::Buckle, ItemSlot::Shoes};
  std::vector<engine::Transform*> models;
  for (size_t i = 0; i < equippedItemIds.size() && i < 3; ++i) {
    const int id = equippedItemIds[i];
    engine::Log::Current().Debugf("$N- equipping saved item {} in slot {}", id,
                                  engine::EnumToString(kSlots[i]));
    // The id 0 stands for nothing worn. The position in the list only names the slot to empty; a
    // real item is placed without being told that slot.
    GameItemPtr item = id != 0 ? GameItem::Create(id) : nullptr;
    if (item && item->type() != ItemType::Equipment) {
      engine::Log::Current().Warningf(
          "[Warning] Saved worn item {} ({}) is not equipment; the slot stays empty.", id,
          item->bItem->name);
      item = nullptr;
    }
    if (item) {
      auto placed = im->Place(item);
      models.insert(models.end(), placed.begin(), placed.end());
    } else {
      im->Place(nullptr, kSlots[i]);
    }
  }
  // The models of all worn items are gathered first and handed over in one call, not once per
  // item.
  HandMeshesToPlayer(im->MeshObjectsOf(models), {});

  for (const std::string& id : questItemIds) {
    if (id.empty() || id == "0") continue;
    if (GameItemPtr item = GameItem::FromId(id)) im->questItems_.push_back(item);
  }
  // Comes after the worn items are in place, since the bonuses are summed from them.
  im->UpdateEquipBonuses();
}

// --- Inventory ---

bool ItemManager::Stackable(const GameItemPtr& item) {
  // Other types are not merged when added and need a free slot each. The item is dereferenced
  // unchecked, so callers rule out null first.
  return item->type() == ItemType::Junk || item->type() == ItemType::Consumable;
}

int ItemManager::OccupiedSlots() const {
  return static_cast<int>(std::count_if(fixedInventory_.begin(), fixedInventory_.end(),
                                        [](const GameItemPtr& i) { return i != nullptr; }));
}

// Counts whole slots and ignores room in stacks. With 9 of 10 slots occupied, one more passes (10
// <= 10) and two do not.
bool ItemManager::CheckSpace(int slots) const {
  return OccupiedSlots() + slots <= totalInventorySize_;
}

// Walks the slots in order and moves units from i into stacks with the same base id. With a
// maximum of 10, stacks of 8 and 9 and an i of 4, the first becomes 10 and leaves 2, the second
// becomes 10 and leaves 1, and the result is false. On true, i's own count may be unchanged
// although its units now sit in a stack, so the caller must drop i.
bool ItemManager::TopUpStacks(const GameItemPtr& i) {
  const int max = i->bItem->stackSizeMax;
  for (GameItemPtr& stack : fixedInventory_) {
    // The stack == i test keeps an item that already sits in a slot from being merged into itself.
    if (!stack || stack == i || stack->bItemID != i->bItemID) continue;
    // A full stack takes nothing: merging into it would only shuffle units around.
    if (stack->stackSizeCurrent() >= max) continue;
    const int sum = stack->stackSizeCurrent() + i->stackSizeCurrent();
    if (sum <= max) {
      stack->SetStackSizeCurrent(sum);
      return true;
    }
    stack->SetStackSizeCurrent(max);
    engine::Log::Current().Debugf(
        "Current item stack size: {0}. What it should be calculating is left over {1} - {2}: {3}",
        i->stackSizeCurrent(), sum, max, sum - max);
    i->SetStackSizeCurrent(sum - max);
  }
  // After a partial merge at least one unit is left, so this is true only for an i that came in
  // without any.
  return i->stackSizeCurrent() <= 0;
}

bool ItemManager::AddItemToInventory(const GameItemPtr& i, bool addToFixedInventory) {
  if (!i) return false;
  const bool space = CheckSpace(1);
  engine::Log::Current().Debugf("$N Add GameItem: {} {} {}", i->internalID, i->bItem->name,
                                OccupiedSlots());
  engine::Log::Current().Debugf("$N stackCount: 1- CheckSpace(stackCount): {}", space);
  if (!space) {
    if (!Stackable(i)) return false;
    // Whatever did not fit stays with i for the caller to keep.
    return TopUpStacks(i);
  }
  engine::Log::Current().Debugf("$N  Added {} to inventory! ", i->name());
  // Without addToFixedInventory the call merely answers that there is room; nothing is stored and
  // no stack is changed.
  if (!addToFixedInventory) return true;
  if (Stackable(i) && TopUpStacks(i)) return true;
  // Cannot be -1 here: CheckSpace(1) found a free slot, and topping up stacks changes counts but
  // occupies no slot.
  const int index = GetFirstNullIndexOfInventory();
  engine::Log::Current().Debugf("$N Setting fixedInventory[{}] to {}", index, i->name());
  fixedInventory_[static_cast<size_t>(index)] = i;
  return true;
}

GameItemPtr ItemManager::AddItemToInventorySlot(const GameItemPtr& item, int slot) {
  if (slot < 0 || slot >= static_cast<int>(fixedInventory_.size())) {
    engine::Log::Current().Warningf("[Warning] There is no inventory slot {}.", slot);
    return item;
  }
  GameItemPtr& target = fixedInventory_[static_cast<size_t>(slot)];
  // Dropped on its own slot, the item would otherwise be both sides of the merge below, and a
  // stack of 6 would count as 12.
  if (target == item) return item;
  if (target && item && target->bItemID == item->bItemID) {
    const int max = item->bItem->stackSizeMax;
    const int sum = target->stackSizeCurrent() + item->stackSizeCurrent();
    if (sum > max) {
      target->SetStackSizeCurrent(max);
      item->SetStackSizeCurrent(sum - max);
    }
    return item;
  }
  // target is a reference into the array, so the old content must be copied before it is
  // overwritten. A null item simply empties the slot. The slot the item came from is not cleared
  // here.
  GameItemPtr previous = target;
  target = item;
  return previous;
}

GameItemPtr ItemManager::ReplaceItemSlot(int slotNumber, const GameItemPtr& item,
                                         PauseMenuState menuState) {
  // Bounded by the smaller of the two sizes, so the index is valid for the array as well. Unlike
  // AddItemToInventorySlot, this swaps without merging stacks.
  if (menuState != PauseMenuState::Inventory || slotNumber < 0 ||
      slotNumber >= std::min(totalInventorySize_, static_cast<int>(fixedInventory_.size()))) {
    return item;
  }
  GameItemPtr previous = fixedInventory_[static_cast<size_t>(slotNumber)];
  fixedInventory_[static_cast<size_t>(slotNumber)] = item;
  return previous;
}

void ItemManager::DestroyItemInSlot(const ItemUISlot* slot) {
  if (!slot) return;
  // A widget without an item gives -1, because the search skips free slots; then only the slot at
  // the widget's own index is cleared.
  const int held = GetIndexOfInventory(slot->gameItem());
  if (slot->gameItem() && held >= 0) fixedInventory_[static_cast<size_t>(held)] = nullptr;
  const int own = slot->index();
  if (own >= 0 && own < static_cast<int>(fixedInventory_.size())) {
    fixedInventory_[static_cast<size_t>(own)] = nullptr;
  }
}

GameItemPtr ItemManager::GetInventoryItem(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(fixedInventory_.size())) return nullptr;
  return fixedInventory_[static_cast<size_t>(slot)];
}

void ItemManager::RemoveItem(const GameItemPtr& item) {
  RemoveItem(nullptr, item);
}

// The two arguments are independent: obj is destroyed even when the item is null or in no slot.
// Only the slot array is searched, so a worn item, the gun in hand and waiting rewards are
// untouched.
void ItemManager::RemoveItem(engine::GameObject* obj, const GameItemPtr& item) {
  if (item) {
    auto it = std::find(fixedInventory_.begin(), fixedInventory_.end(), item);
    if (it != fixedInventory_.end()) *it = nullptr;
  }
  if (obj) world().Destroy(obj);
}

int ItemManager::GetIndexOfInventory(const GameItemPtr& item) const {
  for (size_t n = 0; n < fixedInventory_.size(); ++n) {
    const GameItemPtr& slot = fixedInventory_[n];
    // Skipping free slots also means that a null item is reported as not found, and not as the
    // first free slot.
    if (!slot) continue;
    engine::Log::Current().Debugf(
        "Comparing item {0} to fixed inventory position {1} with the name of {2}",
        item ? item->name() : "", n, slot->name());
    if (slot == item) return static_cast<int>(n);
  }
  engine::Log::Current().Infof("Item {} was not in the fixed inventory!",
                               item ? item->name() : "<none>");
  return -1;
}

int ItemManager::GetFirstNullIndexOfInventory() const {
  for (size_t n = 0; n < fixedInventory_.size(); ++n)
    if (!fixedInventory_[n]) return static_cast<int>(n);
  return -1;
}

bool ItemManager::HasItem(std::string_view itemName) const {
  // A stack's shown name carries its count in colour markup: the plain name matches too.
  return std::any_of(fixedInventory_.begin(), fixedInventory_.end(), [&](const GameItemPtr& i) {
    return i && (i->baseItem()->name == itemName || i->name() == itemName);
  });
}

std::vector<GameItemPtr> ItemManager::GetInventoryByType(ItemType type) const {
  std::vector<GameItemPtr> out;
  for (const GameItemPtr& i : fixedInventory_)
    if (i && i->type() == type) out.push_back(i);
  return out;
}

// Slot positions are not recorded, so a gap between items closes on the next load. Slots holding
// A, nothing and B give the ids A, B, and Init puts them in slots 0 and 1.
std::vector<std::string> ItemManager::inventoryItemIds() const {
  std::vector<std::string> ids;
  std::string lines;
  for (const GameItemPtr& i : fixedInventory_) {
    if (!i) continue;
    ids.push_back(i->internalID);
    lines += "\n" + i->name() + " - " + i->internalID;
  }
  // After the slots, so that a load puts them back in waiting.
  for (const GameItemPtr& i : pendingRewards_) {
    ids.push_back(i->internalID);
    lines += "\n" + i->name() + " - " + i->internalID + " (waiting for room)";
  }
  engine::Log::Current().Info("inventory items to save: " + lines);
  return ids;
}

// --- Items and templates ---

BaseItemPtr ItemManager::FindByID(int id16) const {
  ItemDatabase* db = ItemDatabase::Instance();
  return db ? db->GetItem(id16) : nullptr;
}

BaseItemPtr ItemManager::FindItemByName(std::string_view itemName) const {
  ItemDatabase* db = ItemDatabase::Instance();
  return db ? db->GetItemByName(itemName) : nullptr;
}

// An unknown id leaves the target untouched. Fields are copied one by one, so a field added to
// BaseItem has to be added here too. The single values are overwritten, while both stat lists are
// appended to what the target already holds.
void ItemManager::CopyItem(int id, BaseItem& target) const {
  BaseItemPtr source = FindByID(id);
  if (!source) return;
  target.id16 = source->id16;
  target.name = source->name;
  target.description = source->description;
  target.slot = source->slot;
  target.type = source->type;
  target.gType = source->gType;
  target.isSilenced = source->isSilenced;
  target.laserSight = source->laserSight;
  target.isQuestItem = source->isQuestItem;
  target.uniqueQuality = source->uniqueQuality;
  target.stackSizeMax = source->stackSizeMax;
  target.maxUpgrades = source->maxUpgrades;
  target.attachment = source->attachment;
  target.baseValue = source->baseValue;
  target.audibleRange = source->audibleRange;
  target.iconName = source->iconName;
  target.stats.insert(target.stats.end(), source->stats.begin(), source->stats.end());
  target.statsPerUpgrade.insert(target.statsPerUpgrade.end(), source->statsPerUpgrade.begin(),
                                source->statsPerUpgrade.end());
}

// The cast relies on the item types being numbered without gaps; the lower bound is Gun to leave
// out None.
ItemType ItemManager::GetRandomType() {
  return static_cast<ItemType>(
      world().random().Range(static_cast<int>(ItemType::Gun), static_cast<int>(ItemType::Key)));
}

ItemQuality ItemManager::GetRandomQuality() {
  return static_cast<ItemQuality>(world().random().Range(static_cast<int>(ItemQuality::Quality),
                                                         static_cast<int>(ItemQuality::Heirloom)));
}

// Checks the number before the cast, so that 2 gives Heirloom while 3 or -1 gives None and not a
// value outside the enum.
ItemQuality ItemManager::GetQualityByIndex(int index) {
  if (!engine::EnumHasValue<ItemQuality>(index)) return ItemQuality::None;
  return static_cast<ItemQuality>(index);
}

engine::Color ItemManager::GetColor(ItemColor col) {
  switch (col) {
    case ItemColor::Red:
      return engine::Color::FromBytes(110, 0, 1);
    case ItemColor::Yellow:
      return engine::Color::FromBytes(120, 120, 0);
    case ItemColor::Orange:
      return engine::Color::FromBytes(140, 65, 0);
    case ItemColor::Brown:
      return engine::Color::FromBytes(40, 40, 0);
    case ItemColor::Green:
      return engine::Color::FromBytes(0, 65, 0);
    case ItemColor::DarkGreen:
      return engine::Color::FromBytes(0, 85, 55);
    case ItemColor::White:
      return engine::Color::FromBytes(220, 220, 220);
    case ItemColor::Grey:
      return engine::Color::FromBytes(75, 75, 75);
    case ItemColor::Black:
      return engine::Color::FromBytes(0, 0, 0);
    case ItemColor::Metal:
      return engine::Color::FromBytes(60, 60, 20);
    case ItemColor::Blue:
      return engine::Color::FromBytes(0, 0, 100);
    case ItemColor::LightBlue:
      return engine::Color::FromBytes(0, 175, 240);
    // None and numbers outside the palette get full white, which is brighter than the 220 of
    // ItemColor::White.
    default:
      return engine::Color::FromBytes(255, 255, 255);
  }
}

}  // namespace vorlane
