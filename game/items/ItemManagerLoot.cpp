// Looting containers for ItemManager: the container's own list is worked on in place, so
// whatever is not taken stays in it and is saved with its area.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/items/ItemDatabase.h"
#include "game/items/ItemManager.h"
#include "game/items/LootTable.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/LootContainer.h"

namespace vorlane {

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// Sparse containers (this many items or fewer) may gain ammunition on their first opening.
constexpr size_t AMMO_ELIGIBLE_ITEMS = 3;
constexpr int AMMO_WEIGHT_TOTAL = 40;
constexpr int EVEN_AMMO_WEIGHT = 25;

std::string ListText(const std::vector<GameItemPtr>& items) {
  std::string s;
  for (const GameItemPtr& i : items) {
    if (!s.empty()) s += ", ";
    s += i ? i->internalID : std::string("none");
  }
  return s;
}

GunType GunTypeOf(AmmoType type) {
  switch (type) {
    case AmmoType::Pistol:
      return GunType::Pistol;
    case AmmoType::Rifle:
      return GunType::AutoRifle;
    case AmmoType::Shotgun:
      return GunType::Shotgun;
    case AmmoType::Sniper:
      return GunType::Sniper;
  }
  return GunType::None;
}

}  // namespace

std::vector<GameItemPtr>& ItemManager::lootContent() {
  static std::vector<GameItemPtr> none;
  none.clear();
  LootContainer* c = currentLootableItem_.Get();
  return c ? c->loot() : none;
}

void ItemManager::SelectLootContainer(LootContainer& lc) {
  currentLootableItem_.Reset(&lc);
}

void ItemManager::DeselectLootContainer() {
  currentLootableItem_.Reset(nullptr);
}

void ItemManager::LootRequest(LootContainer& lootableItem) {
  LootContainer* previous = currentLootableItem_.Get();
  if (previous && previous != &lootableItem) previous->LootWindowToggle(false);
  currentLootableItem_.Reset(&lootableItem);
  std::vector<GameItemPtr>& content = lootableItem.loot();
  if (!lootableItem.hasOpened && content.size() <= AMMO_ELIGIBLE_ITEMS) {
    if (lootableItem.generateAmmo && world().random().value() >= ammoTable.ammoDropChance) {
      PlayerData* pd = PlayerManager::playerData();
      std::array<int, 4> recent{};
      if (pd)
        for (int i = 0; i < 4; ++i)
          recent[static_cast<size_t>(i)] =
              std::max(0, pd->GetAmmoUsedBy(GunTypeOf(static_cast<AmmoType>(i))));
      if (GameItemPtr ammo = CreateAmmo(recent)) content.push_back(std::move(ammo));
    }
    lootableItem.hasOpened = true;
    // The roll is saved at once: walking away without taking anything must not roll again.
    lootableItem.UpdateLoot();
    // Nothing came of it: the container is done and shuts when its window closes.
    if (content.empty()) lootableItem.IsLootable(false);
  }
  Log().Infof("$N Loot Request with loot: {}", ListText(content));
  if (UIManager* u = Manager::ui()) u->OpenLootWindow(lootableItem);
}

bool ItemManager::LootItem(int index, const GameItemPtr& item) {
  LootContainer* c = currentLootableItem_.Get();
  if (!c || !item) return false;
  std::vector<GameItemPtr>& content = c->loot();
  if (index < 0 || index >= static_cast<int>(content.size()) || content[index] != item) {
    Log().Warningf("[Warning] Loot row {} does not hold {}", index, item->name());
    return false;
  }
  PlayerData* pd = PlayerManager::playerData();
  const int before = item->stackSizeCurrent();
  if (item->type() == ItemType::Key) {
    if (pd) pd->AddKey(item);
    ObjectiveManager* objectives = PlayerManager::objectiveManager();
    if (item->baseItem()->isQuestItem && objectives && objectives->activeFetchQuest())
      objectives->CheckKeyForObjective(item);
    CheckForMeleeWeapon(item->baseItemID());
  } else if (item->baseItem()->isQuestItem) {
    AddQuestItem(item);
  } else if (item->type() == ItemType::Ammo) {
    if (!pd || !pd->AddAmmo(item->baseItem()->gType, item)) {
      c->UpdateLootList(content, item->stackSizeCurrent() < before);
      return false;
    }
  } else if (!AddItemToInventory(item)) {
    c->UpdateLootList(content, item->stackSizeCurrent() < before);
    return false;
  }
  content.erase(content.begin() + index);
  c->UpdateLootList(content, true);
  return true;
}

GameItemPtr ItemManager::CreateAmmo(const std::array<int, 4>& recentAmmo) {
  int total = 0;
  for (size_t i = 0; i < recentAmmo.size(); ++i) {
    Log().Infof("$N Total Ammo Used[{}] :{}", i, recentAmmo[i]);
    total += recentAmmo[i];
  }
  std::vector<int> weights(4, EVEN_AMMO_WEIGHT);
  if (total > 0)
    for (size_t i = 0; i < 4; ++i) weights[i] = recentAmmo[i] * AMMO_WEIGHT_TOTAL / total;
  const int index = GetRandomIndex(weights);
  int* id = nullptr;
  const AmmoDropEntry* entry = nullptr;
  AmmoType type = AmmoType::Pistol;
  switch (index) {
    case 0:
      id = &pistolAmmoId16, entry = &ammoTable.pistolCache, type = AmmoType::Pistol;
      break;
    case 1:
      id = &shotgunAmmoId16, entry = &ammoTable.shotgunCache, type = AmmoType::Shotgun;
      break;
    case 2:
      id = &rifleAmmoId16, entry = &ammoTable.rifleCache, type = AmmoType::Rifle;
      break;
    case 3:
      id = &sniperAmmoId16, entry = &ammoTable.sniperCache, type = AmmoType::Sniper;
      break;
    default:
      Log().Warning("[Warning] Random Ammo type not assigned. ");
      return nullptr;
  }
  if (*id < 0) *id = getAmmoIdByType(type);
  if (*id < 0) return nullptr;
  const int count = world().random().Range(entry->minCacheSize, entry->maxCacheSize);
  return GameItem::Create(*id, count);
}

int ItemManager::GetRandomIndex(const std::vector<int>& weights) {
  int sum = 0;
  for (int w : weights) sum += w;
  Log().Infof("$N  Sum of Values in Random Array: {}", sum);
  const int r = world().random().Range(0, 100);
  int running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    if (running > r) return static_cast<int>(i);
  }
  Log().Warning("[Warning] Random item not found.");
  return static_cast<int>(weights.size());
}

const vorlane::LootItem* ItemManager::GetRandomLootItem(
    const std::vector<vorlane::LootItem>& items) {
  const int r = world().random().Range(0, 100);
  int running = 0;
  for (const vorlane::LootItem& i : items) {
    running += i.chance;
    if (running > r) return &i;
  }
  Log().Warning("[Warning] Random LootItem not found.");
  return nullptr;
}

int ItemManager::getAmmoIdByType(AmmoType type) const {
  const GunType gun = GunTypeOf(type);
  ItemDatabase* db = ItemDatabase::Instance();
  if (!db || gun == GunType::None) return -1;
  for (int id = 0; id < db->Count; ++id) {
    BaseItemPtr t = FindByID(id);
    if (t && t->type == ItemType::Ammo && t->gType == gun) return id;
  }
  return -1;
}

void ItemManager::OnLootWindowClose() {
  LootContainer* c = currentLootableItem_.Get();
  Log().Infof("$N Current Lootable Item: {}", c ? c->gameObject().name() : std::string("none"));
  if (!c) return;
  c->LootWindowToggle(false);
  currentLootableItem_.Reset(nullptr);
  if (UIManager* u = Manager::ui()) u->CloseLootWindow();
}

void ItemManager::UpdateLootContents(const std::vector<GameItemPtr>& list) {
  Log().Infof("$N Old and New List the Same :: {}", &list == &lootContent());
}

bool ItemManager::LootCheck() {
  if (!lootContent().empty()) return true;
  OnLootWindowClose();
  return false;
}

}  // namespace vorlane
