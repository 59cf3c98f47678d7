#include "game/core/PlayerData.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace vorlane {

void PlayerData::AddKey(const GameItemPtr& item) {
  if (!item) return;
  Key key;
  key.name = item->bItem->name;
  key.image = item->bItem->iconName;
  key.bID = item->bItemID;
  key.uses = item->bItem->stackSizeMax;
  key.gameItem = item;
  keys.push_back(std::move(key));
}

bool PlayerData::HasKey(std::string_view keyName) const {
  if (keyName.empty()) return false;
  for (const Key& key : keys) {
    engine::Log::Current().Infof("checking for key [{}] against [{}]", keyName, key.name);
    if (key.name == keyName) return true;
  }
  return false;
}

bool PlayerData::UseKey(std::string_view keyName) {
  auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == keyName; });
  if (it == keys.end()) return false;
  if (it->uses == -1) return true;
  --it->uses;
  if (it->uses <= 0) keys.erase(it);
  return true;
}

void PlayerData::RemoveKey(std::string_view keyName) {
  auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == keyName; });
  if (it != keys.end()) keys.erase(it);
}

std::optional<Key> PlayerData::CreateKeyFromID(std::string_view id) {
  GameItemPtr item = GameItem::FromId(id);
  if (!item) return std::nullopt;
  Key key;
  key.name = item->bItem->name;
  key.image = item->bItem->iconName;
  key.bID = item->bItemID;
  key.uses = item->stackSizeCurrent();
  key.gameItem = item;
  return key;
}

std::vector<GameItemPtr> PlayerData::keyGameItems() const {
  std::vector<GameItemPtr> out;
  for (const Key& key : keys) out.push_back(key.gameItem);
  return out;
}

void PlayerData::EquipGun(const GameItemPtr& gun) {
  if (!gun) {
    engine::Log::Current().Warning("Warning: New weapon not set in PlayerData.");
    currentGunType = GunType::None;
    return;
  }
  currentGunType = gun->bItem->gType;
}

}  // namespace vorlane
