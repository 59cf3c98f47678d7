// Quest items and keys of ItemManager: held apart from the inventory.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

namespace {

constexpr float SET_MELEE_DELAY = 2.5f;

}  // namespace

std::vector<std::string> ItemManager::questItemIds() const {
  engine::Log::Current().Info("writing quest item ids:");
  std::vector<std::string> ids;
  for (size_t n = 0; n < questItems_.size(); ++n) {
    engine::Log::Current().Infof("    quest item[{}] {}", n, questItems_[n]->name());
    ids.push_back(questItems_[n]->internalID);
  }
  return ids;
}

bool ItemManager::HasQuestItem(std::string_view itemName) const {
  return std::any_of(questItems_.begin(), questItems_.end(),
                     [&](const GameItemPtr& i) { return i->name() == itemName; });
}

void ItemManager::AddQuestItem(const GameItemPtr& i) {
  if (!i) return;
  questItems_.push_back(i);
  ObjectiveManager* objectives = PlayerManager::objectiveManager();
  if (objectives && objectives->activeFetchQuest()) AlertQuestPickup();
}

void ItemManager::AlertQuestPickup() {
  if (ObjectiveManager* objectives = PlayerManager::objectiveManager())
    objectives->CheckForQuestItems(GetKeyItemsList());
}

void ItemManager::RemoveQuestItembyId(int id) {
  auto it = std::find_if(questItems_.begin(), questItems_.end(),
                         [&](const GameItemPtr& i) { return i->bItemID == id; });
  if (it != questItems_.end()) questItems_.erase(it);
}

void ItemManager::RemoveQuestItemsbyId(const std::vector<int>& ids) {
  for (int id : ids) RemoveQuestItembyId(id);
}

bool ItemManager::AddRewardItem(int id) {
  GameItemPtr item = GameItem::Create(id);
  if (!item) return false;
  engine::Log::Current().Infof("Add Reward Item: {}", item->name());
  if (item->type() == ItemType::Key) {
    PlayerData* record = PlayerManager::playerData();
    if (!record) {
      engine::Log::Current().Warningf("[Warning] No player record to keep the key {}.",
                                      item->name());
      return false;
    }
    record->AddKey(item);
    if (ObjectiveManager* objectives = PlayerManager::objectiveManager())
      objectives->CheckKeyForObjective(item);
    CheckForMeleeWeapon(id);
    return true;
  }
  // Quest items live in the quest list, where the objectives and the vendor look for them.
  if (item->isQuestItem()) {
    AddQuestItem(item);
    return true;
  }
  if (AddItemToInventory(item)) return true;
  // What did not fit (a whole item, or the rest of a stack) waits for room.
  engine::Log::Current().Warningf(
      "[Warning] No room in the inventory for the reward {}; it waits until there is room.",
      item->name());
  pendingRewards_.push_back(item);
  return true;
}

void ItemManager::DeliverPendingRewards() {
  for (auto it = pendingRewards_.begin(); it != pendingRewards_.end();) {
    if (AddItemToInventory(*it)) {
      engine::Log::Current().Infof("The waiting reward {} is in the inventory now", (*it)->name());
      it = pendingRewards_.erase(it);
    } else {
      ++it;
    }
  }
}

void ItemManager::Update() {
  if (!pendingRewards_.empty() && GetFirstNullIndexOfInventory() >= 0) DeliverPendingRewards();
}

void ItemManager::CheckForMeleeWeapon(int id) {
  PlayerData* record = PlayerManager::playerData();
  if (!record) return;
  if (id == crowbarId)
    record->hasCrowbar = true;
  else if (id == baseballBatId)
    record->hasBat = true;
  if (record->hasCrowbar || record->hasBat)
    Manager::CallLater(
        *this, [this] { SetMelee(); }, SET_MELEE_DELAY);
}

void ItemManager::SetMelee() {
  PlayerMotion* motion = PlayerManager::motion();
  PlayerData* record = PlayerManager::playerData();
  if (motion && record) motion->SetKnockbackAttack(record->currentGunType);
}

std::vector<GameItemPtr> ItemManager::GetKeyItemsList() const {
  std::vector<GameItemPtr> out = questItems_;
  if (PlayerData* record = PlayerManager::playerData()) {
    auto keyItems = record->keyGameItems();
    out.insert(out.end(), keyItems.begin(), keyItems.end());
  }
  return out;
}

void ItemManager::ClearQuestAndKeys() {
  if (PlayerData* record = PlayerManager::playerData()) record->keys.clear();
  questItems_.clear();
  newStoreItems_ = false;
  if (usingMiningHelmet()) {
    Unequip(equipped_[0]);
    return;
  }
  std::vector<GameItemPtr> kept;
  for (const GameItemPtr& i : fixedInventory_)
    if (i && !IsHeadlamp(i)) kept.push_back(i);
  kept.resize(fixedInventory_.size());
  fixedInventory_ = std::move(kept);
}

}  // namespace vorlane
