#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/StatusEffect.h"
#include "game/core/AmmoType.h"
#include "game/core/GunType.h"
#include "game/items/GameItem.h"
#include "game/items/ItemEnums.h"
#include "game/items/Key.h"
#include "game/items/StatGroup.h"

namespace engine {
class SaveFile;
}

namespace vorlane {

// The persistent player record, held by the player hub: everything about the player that
// survives an area change, a save and a restart, the player file that holds it, and the stat
// sheet derived from it and from the worn items.
class PlayerData {
 public:
  // Same values as Manager::SaveType.
  enum class Slot { Auto = 0, Manual = 1, Default = 2 };
  enum class HealthRestorationAmount { Quarter = 0, Half = 1, Full = 2 };

  static constexpr int DAMAGE_COUNTERS = 6;

  // --- The player file ---
  // Writes the slot's file: Auto the auto slot, any other the manual slot. The write replaces
  // the old file whole or not at all; false (with a log line) when it failed.
  bool Save(Slot saveType);
  bool Save(std::string_view fileName);
  // The player file as it would be saved now (the inventory's ids are taken first).
  engine::SaveFile ToFile(std::string_view fileName);
  // Takes the inventory's, worn items' and quest items' ids from the item manager into the
  // record, as a save does.
  void RefreshWorkingCopies();
  // Whether a player file holds a whole record that Load would take; logs what it can't.
  static bool CanLoad(const engine::SaveFile& file);
  // Reads the slot's file: Auto and Manual from the data folder, Default from the shipped
  // resources. A missing or damaged file, or a missing or mistyped tag, leaves the record as
  // it was and returns false with a log line naming the file and the tag.
  bool Load(Slot type);
  bool Init(Slot saveType);
  bool Init(std::string_view fileName, bool initFromResources = false);
  bool NewGame() { return Init(Slot::Default); }
  // The finished game's save: the next play-through starts over in Area1 with what was earned.
  void SavePlus();
  static std::string DefaultDataFileName() { return defaultPlayerDataSaveFileName; }

  void AddBoughtItem(int id) { boughtItems_.push_back(id); }
  std::vector<std::string> GetBoughtItems() const;
  const std::vector<int>& boughtItems() const { return boughtItems_; }

  // --- Keys ---
  // Makes a key of a key item (its uses are the template's stack maximum) and appends it.
  void AddKey(const GameItemPtr& item);
  void AddKey(Key key) { keys.push_back(std::move(key)); }
  bool HasKey(std::string_view keyName) const;
  // Takes one use of the first key of that name (unless its uses are unlimited) and removes
  // it after its last use. False when no such key is held.
  bool UseKey(std::string_view keyName);
  void RemoveKey(std::string_view keyName);
  // A key's saved id: its base item with the uses left as the first count.
  static std::string GetKeyID(const Key& key);
  std::vector<std::string> GetKeyIDs() const;
  // The texts without empty ones and "0".
  static std::vector<std::string> GetKeyIDs(const std::vector<std::string>& ids);
  // A key rebuilt from its saved id string (uses = the first count); none for a bad string.
  static std::optional<Key> CreateKeyFromID(std::string_view id);
  std::vector<GameItemPtr> keyGameItems() const;
  void CheckForMeleeWeapons();

  void UpdateTimePlayed(float deltaTime) { totalTimePlayed += deltaTime; }

  // --- The stat sheet ---
  void SetCurrentWeapon(const GameItemPtr& gun);
  // Logs a warning for none and goes unarmed.
  bool EquipGun(const GameItemPtr& gun);
  void RefreshGunStats() { SetCurrentWeapon(currentGun); }
  void RefreshPlayerStats();
  void RefreshHealth();
  void RefreshArmor();
  void RefreshMeleeDamage();
  void RefreshRangedDamage();
  void DispatchStatChange();

  // Puts an ammunition item into the pool of a gun type. True when all of it fitted; a loose
  // stack keeps what did not fit. A box that does not fit is left whole and the pool as it was.
  bool AddAmmo(GunType type, const GameItemPtr& ammo);
  int GetFreeAmmoSpace(GunType type) const;
  bool HasBullets(int currentClipCount) const;
  void LoadBullets(int& clip) const;
  void UseBullet(bool removeFromInventory);
  void AddBullets(int amount, GunType type);
  int GetAmmoUsedBy(GunType type) const;
  void ResetAmmoUsed() { ammoUsed = {}; }
  int bullets() const;
  std::array<int, AMMO_TYPE_COUNT> bulletArray() const { return totalBullets; }
  // The pool of a gun type's ammunition; -1 for None.
  static int AmmoIndex(GunType type);

  // Heals a quarter, half or all of the player's health; the heal sound plays when anything
  // was restored.
  void RestoreHealth(HealthRestorationAmount amt);

  void AddCredits(int amount) { credits += amount; }
  void AddQuestItem(const GameItemPtr& item);
  bool HasQuestItem(std::string_view itemName) const;

  // Aim, Movement or Strength gain a level for a point; any other type changes nothing. The
  // sheet is derived again in every case.
  void SpendAttributePoint(BaseStatType type);
  void AddAttributePoint() { ++attributePoints; }
  void ResetAttributePoints();

  int aim() const { return baseStats ? baseStats->aim() : 0; }
  int movement() const { return baseStats ? baseStats->movement() : 0; }
  int strength() const { return baseStats ? baseStats->strength() : 0; }
  // From the attributes and the worn items at each read, so they are never stale.
  int maxHealth() const;
  float regen() const;
  float GetBaseDamagePerShot() const;
  float dps() const;
  float GetMovementPenaltyReduction() const;
  float revealerRange() const;

  // --- The persistent record ---
  float totalTimePlayed = 0.0f;
  int gamePhase = 1;
  std::string currentArea;
  int spawnPointIndex = 0;
  int attributePoints = 0;
  int resetAttributesTokens = 0;
  int credits = 0;
  std::array<int, AMMO_TYPE_COUNT> totalBullets{};
  int backpackSize = 0;
  std::array<int, DAMAGE_COUNTERS> totalDamage{};
  std::optional<StatGroup> baseStats;
  std::vector<Key> keys;
  float HealthStartingPercentage = 1.0f;

  // Working copies from the file, handed to the inventory when the player is created and
  // refreshed from it at each save.
  std::string gunId;
  int hatId = 0;
  int beltId = 0;
  int shoesId = 0;
  std::vector<std::string> invIds;
  std::vector<std::string> questInvIds;
  std::vector<std::string> keyIds;
  int objectiveIndex = 0;
  bool forceObjectiveActive = false;
  // The progress string as read, saved again when there is no objective chain to ask.
  std::string objectiveProgress = "0000";
  bool newStoreItems = false;

  bool hasCrowbar = false;
  bool hasBat = false;

  // --- The derived sheet ---
  GameItemPtr currentGun;
  GunType currentGunType = GunType::None;
  GunType ammoType = GunType::None;
  int bulletIndex = 0;
  bool silenced = false;
  bool laserSight = false;
  float baseDPS = 0.0f;
  float baseFireRate = 0.0f;
  float baseForcePerShot = 0.0f;
  float baseConeAngle = 0.0f;
  int baseClipSize = 0;
  float baseReloadSpeed = 0.0f;
  float baseFiringDelay = 0.0f;
  float baseSlugs = 0.0f;
  int slugs = 1;
  float zoomSource = 0.0f;
  float lockDistance = 0.0f;
  float audibleRange = 0.0f;
  float shotRange = 0.0f;
  float effectiveRange = 0.0f;
  float minPartialDamage = 0.0f;
  std::vector<StatusEffect> statusEffects;
  int damagePerShot = 0;
  int damageLow = 0;
  float fireRate = 0.0f;
  float forcePerShot = 0.0f;
  float stunPerShot = 0.0f;
  float stunPerCrit = 0.0f;
  int clipSize = 0;
  float reloadSpeed = 0.0f;
  float spreadReduction = 1.0f;
  float coneAngle = 0.0f;
  float firingDelay = 0.0f;
  float crit = 0.0f;
  float critDamage = 0.0f;
  float critDamageMelee = 0.0f;
  float baseZoom = 1.0f;
  float zoom = 1.0f;
  bool headShotLocking = false;
  float headShotLockTime = 0.0f;
  float acceleration = 0.0f;
  float turnSpeed = 0.0f;
  float visionAngle = 0.0f;
  float targetHold = 0.0f;
  int meleeDamage = 0;
  int damageLowMelee = 0;
  float knockbackCooldown = 0.0f;
  float secondsToStartRegen = 0.0f;
  int armor = 0;
  float damageReduction = 0.0f;
  float speed = 0.0f;
  float shootingMovementRatio = 0.0f;
  std::array<int, AMMO_TYPE_COUNT> ammoUsed{};
  bool specialMeleeUpgrade = true;
  float movementImpairmentReduction = 0.0f;

  static inline std::string playerDataSaveFileName;
  static inline std::string defaultPlayerDataSaveFileName;

 private:
  struct FileValues;
  static std::optional<FileValues> ReadValues(const engine::SaveFile& file);
  void Apply(FileValues&& v);
  void SetMeleeDamage();
  void SetDamageLowMelee();
  void SetDamagePerShot();
  void SetDamageLow();

  std::vector<int> boughtItems_;
};

}  // namespace vorlane
