#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GunType.h"
#include "game/items/GameItem.h"
#include "game/items/Key.h"

namespace vorlane {

// The persistent player record, held by the player hub. So far only what the inventory
// needs of it: the keys, the melee-weapon flags and the type of the gun in hand.
class PlayerData {
 public:
  // Makes a key of a key item (its uses are the template's stack maximum) and appends it.
  void AddKey(const GameItemPtr& item);
  void AddKey(Key key) { keys.push_back(std::move(key)); }
  bool HasKey(std::string_view keyName) const;
  // Takes one use of the first key of that name (unless its uses are unlimited) and removes
  // it after its last use. False when no such key is held.
  bool UseKey(std::string_view keyName);
  void RemoveKey(std::string_view keyName);
  // A key rebuilt from its saved id string (uses = the first count); none for a bad string.
  static std::optional<Key> CreateKeyFromID(std::string_view id);
  std::vector<GameItemPtr> keyGameItems() const;

  // Sets the weapon values from the gun in hand (none: unarmed).
  void EquipGun(const GameItemPtr& gun);

  std::vector<Key> keys;
  bool hasCrowbar = false;
  bool hasBat = false;
  GunType currentGunType = GunType::None;
};

}  // namespace vorlane
