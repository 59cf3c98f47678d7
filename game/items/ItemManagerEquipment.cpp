// The equipment half of ItemManager: worn hat, buckle and shoes, their bonuses and models,
// and the gun in the player's hands.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/items/ItemAttachmentPoint.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

namespace {

int SlotIndex(ItemSlot slot) {
  return static_cast<int>(slot) - 1;
}

std::string NameOrNull(const GameItemPtr& item) {
  return item ? item->bItem->name : "[NULL]";
}

int IdOf(const GameItemPtr& item) {
  return item ? item->bItemID : 0;
}

}  // namespace

bool ItemManager::IsHeadlamp(const GameItemPtr& item) {
  return item && item->bItem->name == HEADLAMP;
}

int ItemManager::hatId() const {
  return IdOf(equipped_[0]);
}
int ItemManager::buckleId() const {
  return IdOf(equipped_[1]);
}
int ItemManager::shoesId() const {
  return IdOf(equipped_[2]);
}

bool ItemManager::usingMiningHelmet() const {
  return IsHeadlamp(equipped_[0]);
}

bool ItemManager::HasEquipped(ItemSlot slot) const {
  return std::any_of(equipped_.begin(), equipped_.end(),
                     [&](const GameItemPtr& i) { return i && i->bItem->slot == slot; });
}

bool ItemManager::CheckedEquipped(const GameItemPtr& item) const {
  if (!item) return false;
  if (item == currentGun_) return true;
  return std::find(equipped_.begin(), equipped_.end(), item) != equipped_.end();
}

bool ItemManager::CheckedEquipped(const ItemUISlot* slot) const {
  return slot && CheckedEquipped(slot->gameItem());
}

bool ItemManager::CanEquip(const GameItemPtr& item) {
  return item && (item->type() == ItemType::Equipment || item->type() == ItemType::Gun);
}

bool ItemManager::CanEquip(const ItemUISlot* slot) {
  return slot && CanEquip(slot->gameItem());
}

GameItemPtr ItemManager::GetEquippedBySimilarItem(const GameItemPtr& i) const {
  if (!i) return nullptr;
  if (i->type() == ItemType::Gun) return currentGun_;
  if (i->type() == ItemType::Equipment)
    for (const GameItemPtr& worn : equipped_)
      if (worn && worn->bItem->slot == i->bItem->slot) return worn;
  return nullptr;
}

// --- Models ---

void ItemManager::SetAttachmentPoints() {
  attachments_.clear();
  attachmentsCollected_ = true;
  engine::Transform* root = playerTransform.Get();
  if (!root) return;
  for (ItemAttachmentPoint* p :
       root->gameObject().GetComponentsInChildren<ItemAttachmentPoint>(true))
    attachments_.emplace_back(p);
}

std::vector<ItemAttachmentPoint*> ItemManager::PointsOf(ItemSlot slot) const {
  std::vector<ItemAttachmentPoint*> out;
  for (const auto& ref : attachments_)
    if (ItemAttachmentPoint* p = ref.Get(); p && p->slot == slot) out.push_back(p);
  return out;
}

void ItemManager::AttachModels(ItemSlot slot, const GameItemPtr& item,
                               std::vector<engine::Transform*>* attached) {
  const engine::TemplateRef none;
  for (ItemAttachmentPoint* p : PointsOf(slot)) {
    engine::Transform* model = p->Attach(item ? item->bItem->attachment : none);
    if (model && attached) attached->push_back(model);
  }
}

std::vector<engine::GameObject*> ItemManager::MeshObjectsAt(ItemSlot slot) const {
  std::vector<engine::GameObject*> out;
  for (ItemAttachmentPoint* p : PointsOf(slot))
    if (engine::GameObject* mesh = p->GetCurrentMeshObject()) out.push_back(mesh);
  return out;
}

std::vector<engine::GameObject*> ItemManager::MeshObjectsOf(
    const std::vector<engine::Transform*>& models) const {
  std::vector<engine::GameObject*> out;
  for (engine::Transform* model : models)
    if (engine::Transform* mesh = model ? model->Find("model") : nullptr)
      out.push_back(&mesh->gameObject());
  return out;
}

void ItemManager::HandMeshesToPlayer(const std::vector<engine::GameObject*>& combine,
                                     const std::vector<engine::GameObject*>& remove) {
  PlayerManager::AddRemoveObjectsToPlayer(combine.empty() ? nullptr : &combine,
                                          remove.empty() ? nullptr : &remove);
}

void ItemManager::LogWorn() const {
  engine::Log::Current().Infof("$N- HAT: {}", NameOrNull(equipped_[0]));
  engine::Log::Current().Infof("$N- BUCKLE: {}", NameOrNull(equipped_[1]));
  engine::Log::Current().Infof("$N- SHOES: {}", NameOrNull(equipped_[2]));
}

// --- Putting on and taking off ---

std::vector<engine::Transform*> ItemManager::Place(const GameItemPtr& item, ItemSlot slot) {
  std::vector<engine::Transform*> attached;
  if (slot == ItemSlot::None) return attached;
  engine::Log::Current().Infof("$N- replacing item slot: {} slotIndex: {} Item: {}",
                               engine::EnumToString(slot), SlotIndex(slot),
                               item ? item->name() : "[NULL]");
  equipped_[static_cast<size_t>(SlotIndex(slot))] = item;
  LogWorn();
  if (IsHeadlamp(item)) PlayerManager::ActivateDarknessWalls(false);
  if (!attachmentsCollected_) SetAttachmentPoints();
  if (item) AttachModels(slot, item, &attached);
  return attached;
}

std::vector<engine::Transform*> ItemManager::Place(const GameItemPtr& item) {
  if (!item) return {};
  return Place(item, item->bItem->slot);
}

GameItemPtr ItemManager::Replace(ItemSlot slot, const GameItemPtr& item) {
  if (slot == ItemSlot::None) {
    if (!item) return nullptr;
    engine::Log::Current().Warningf("Can't equip \"{}\" because it doesn't specify an item slot",
                                    item->name());
    return item;
  }
  if (item && item->bItem->slot != slot) return item;
  GameItemPtr& worn = equipped_[static_cast<size_t>(SlotIndex(slot))];
  GameItemPtr previous = worn;
  worn = item;
  if (IsHeadlamp(previous)) PlayerManager::ActivateDarknessWalls(true);
  if (IsHeadlamp(item)) PlayerManager::ActivateDarknessWalls(false);
  if (!attachmentsCollected_) SetAttachmentPoints();
  AttachModels(slot, item, nullptr);
  return previous;
}

GameItemPtr ItemManager::Equip(const GameItemPtr& item) {
  engine::Log::Current().Infof("$N- TRYING TO EQUIP: {}", item ? item->name() : "[NULL]");
  LogWorn();
  if (!item) {
    UpdateEquipBonuses();
    return nullptr;
  }
  const ItemSlot slot = item->bItem->slot;
  int index = GetIndexOfInventory(item);
  if (index < 0) index = GetFirstNullIndexOfInventory();
  const GameItemPtr worn =
      slot == ItemSlot::None ? nullptr : equipped_[static_cast<size_t>(SlotIndex(slot))];
  // The item worn now needs the slot the new one leaves; without one it stays on.
  if (worn && index < 0) {
    engine::Log::Current().Warningf("[Warning] No inventory slot for {}; {} is not put on.",
                                    worn->name(), item->name());
    return nullptr;
  }
  const auto removed = MeshObjectsAt(slot);
  GameItemPtr previous = Replace(slot, item);
  if (previous == item) return item;  // refused: it stays where it is
  const auto added = MeshObjectsAt(slot);
  if (index >= 0) {
    if (fixedInventory_[static_cast<size_t>(index)] == item)
      fixedInventory_[static_cast<size_t>(index)] = nullptr;
    UpdateEquipBonuses();
    if (previous) fixedInventory_[static_cast<size_t>(index)] = previous;
  } else {
    UpdateEquipBonuses();
  }
  HandMeshesToPlayer(added, removed);
  return previous;
}

std::vector<GameItemPtr> ItemManager::EquipItems(const std::vector<GameItemPtr>& items) {
  std::vector<GameItemPtr> previous;
  std::vector<engine::GameObject*> removed;
  std::vector<engine::GameObject*> added;
  for (const GameItemPtr& item : items) {
    if (!item) {
      previous.push_back(nullptr);
      continue;
    }
    const ItemSlot slot = item->bItem->slot;
    const auto before = MeshObjectsAt(slot);
    removed.insert(removed.end(), before.begin(), before.end());
    previous.push_back(Replace(slot, item));
    const auto after = MeshObjectsAt(slot);
    added.insert(added.end(), after.begin(), after.end());
  }
  HandMeshesToPlayer(added, removed);
  UpdateEquipBonuses();
  return previous;
}

GameItemPtr ItemManager::Unequip(const GameItemPtr& item) {
  if (!item) return nullptr;
  if (item->type() == ItemType::Gun) return item;
  if (item->type() != ItemType::Equipment) return nullptr;
  const ItemSlot slot = item->bItem->slot;
  const auto removed = MeshObjectsAt(slot);
  GameItemPtr previous = Replace(slot, nullptr);
  HandMeshesToPlayer({}, removed);
  UpdateEquipBonuses();
  return previous;
}

GameItemPtr ItemManager::GetEquipmentItem(ItemUISlot::EquipmentSlotType slot) const {
  switch (slot) {
    case ItemUISlot::EquipmentSlotType::Weapon: return currentGun_;
    case ItemUISlot::EquipmentSlotType::Hat: return equipped_[0];
    case ItemUISlot::EquipmentSlotType::Buckle: return equipped_[1];
    case ItemUISlot::EquipmentSlotType::Shoes: return equipped_[2];
    case ItemUISlot::EquipmentSlotType::None: break;
  }
  return nullptr;
}

GameItemPtr ItemManager::Unequip(ItemSlot slot) {
  return Replace(slot, nullptr);
}

void ItemManager::RemoveAllEquipment() {
  std::vector<engine::GameObject*> removed;
  for (const auto& ref : attachments_)
    if (ItemAttachmentPoint* p = ref.Get())
      if (engine::GameObject* mesh = p->GetCurrentMeshObject()) removed.push_back(mesh);
  HandMeshesToPlayer({}, removed);
}

// --- Bonuses ---

void ItemManager::UpdateEquipBonuses() {
  for (ItemStat& bonus : equipBonuses_) bonus.amount = 0.0f;
  for (const GameItemPtr& worn : equipped_) {
    if (!worn) continue;
    for (ItemStat& bonus : equipBonuses_) {
      const ItemStat* stat = ItemStat::GetStat(worn->stats(), bonus.id);
      if (!stat) continue;
      if (stat->modifier == ItemStat::Modifier::Percent)
        bonus.amount +=
            stat->amount < 1.0f ? stat->amount : engine::mathf::RoundHalfEven(stat->amount) * 0.01f;
      else
        bonus.amount += stat->amount;
    }
  }
  DispatchStatChange();
}

void ItemManager::DispatchStatChange() {
  Manager::OnStatChange();
}

int ItemManager::armorBonus() const {
  return static_cast<int>(equipBonuses_[0].amount);
}
int ItemManager::healthBonus() const {
  return static_cast<int>(equipBonuses_[1].amount);
}
float ItemManager::regenBonus() const {
  return equipBonuses_[2].amount;
}
float ItemManager::critBonus() const {
  return equipBonuses_[3].amount;
}
float ItemManager::evasionBonus() const {
  const float a = equipBonuses_[4].amount;
  return a > 1.0f ? a * 0.01f : a;
}
float ItemManager::meleeBonus() const {
  return equipBonuses_[5].amount;
}
float ItemManager::movementBonus() const {
  return equipBonuses_[6].amount;
}
float ItemManager::shootingMovementBonus() const {
  return equipBonuses_[7].amount;
}
float ItemManager::clipSizeBonus() const {
  return equipBonuses_[8].amount;
}
float ItemManager::reloadBonus() const {
  return -std::fabs(equipBonuses_[9].amount);
}
float ItemManager::damageBonus() const {
  return equipBonuses_[10].amount;
}
float ItemManager::forceBonus() const {
  return equipBonuses_[11].amount;
}
float ItemManager::spreadBonus() const {
  return -std::fabs(equipBonuses_[12].amount);
}
float ItemManager::rateBonus() const {
  return -std::fabs(equipBonuses_[13].amount);
}
float ItemManager::delayBonus() const {
  return -std::fabs(equipBonuses_[14].amount);
}

// --- The current gun ---

std::string ItemManager::gunId() const {
  return currentGun_ ? currentGun_->internalID : std::string();
}

GameItemPtr ItemManager::EquipWeapon(GameItemPtr gun, bool forceCurrentToInventory) {
  // `gun` is a copy: it may name an inventory slot's item, and that slot changes below.
  GameItemPtr previous = currentGun_;
  if (gun) {
    if (gun == previous) return nullptr;  // already in hand
    auto it = std::find(fixedInventory_.begin(), fixedInventory_.end(), gun);
    if (it != fixedInventory_.end()) {
      // A swap: the old gun (or nothing) lands where the new one was, so every item has one
      // place.
      *it = previous;
    } else if (previous) {
      // A gun from outside the inventory: the one in hand needs a free slot, or the change
      // is refused and nothing is lost.
      const int free = GetFirstNullIndexOfInventory();
      if (free < 0) {
        engine::Log::Current().Warningf("[Warning] No inventory slot for {}; {} is not equipped.",
                                        previous->name(), gun->name());
        return nullptr;
      }
      fixedInventory_[static_cast<size_t>(free)] = previous;
    }
    currentGun_ = std::move(gun);
  } else if (CheckSpace(1)) {
    currentGun_ = nullptr;
    if (forceCurrentToInventory && previous)
      fixedInventory_[static_cast<size_t>(GetFirstNullIndexOfInventory())] = previous;
  } else {
    if (forceCurrentToInventory) return nullptr;
    currentGun_ = nullptr;
  }
  RefreshGun();
  return previous;
}

bool ItemManager::CreateAndEquipGun(std::string_view id) {
  if (id.empty()) return false;
  GameItemPtr gun = GameItem::FromId(id);
  if (!gun) return false;
  if (gun->type() != ItemType::Gun) {
    engine::Log::Current().Warningf("[Warning] \"{}\" is not a gun; it is not equipped.", id);
    return false;
  }
  EquipWeapon(gun, false);
  return currentGun_ == gun;
}

void ItemManager::RefreshGun() {
  PlayerManager::EquipGun(currentGun_);
}

void ItemManager::OnEquipFail() {
  engine::Log::Current().Info("Warning: No current gun set in Inventory.  Gun level too high!");
}

}  // namespace vorlane
