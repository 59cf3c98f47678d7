/*
 * Declares a component of plain copied values, each with a zero, empty or None default, so that it
 * reads as blank before the first fill. Init finds the sources and RefreshVars copies from the
 * record, calling Init itself when the record pointer is missing. Nothing is written back to the
 * player's data.
 */
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GunType.h"

namespace vorlane {

class ItemManager;
class PlayerData;

// A mirror of the player record's derived values for inspection during development. Inert:
// nothing in the game calls it; Init and RefreshVars fill it on request.
class DebugValuesDisplay : public engine::Component {
  VORLANE_COMPONENT(DebugValuesDisplay)

 public:
  void Init();
  void RefreshVars();

  // Neither pointer is owned here. Both are null until Init runs, and stay null if its lookups
  // find nothing.
  PlayerData* pd = nullptr;
  ItemManager* inventory = nullptr;

  float totalTimePlayed = 0.0f;
  int aimSkillPoints = 0, movementSkillPoints = 0, strengthSkillPoints = 0;
  float movementSpeed = 0.0f, movementReductionBonus = 0.0f, acceleration = 0.0f;
  float criticalDamage = 0.0f, criticalChance = 0.0f;
  int damageLow = 0, damageRange = 0, damageLowMelee = 0, damageRangeMelee = 0;
  int maxHealth = 0;
  float regen = 0.0f;
  int meleeDamage = 0, armorPoints = 0;
  float damageReduction = 0.0f;
  int statPoints = 0, totalCredits = 0, backpackSize = 0;
  std::string currentGun;
  GunType currentGunType = GunType::None;
  float baseDamagePerShot = 0.0f, baseFiringDelay = 0.0f, baseFireRate = 0.0f,
        baseFiringCone = 0.0f, baseReloadSpeed = 0.0f, baseZoom = 0.0f, baseSlugs = 0.0f,
        baseForcePerShot = 0.0f, baseLockDistance = 0.0f;
  int baseClipSize = 0;
  int damagePerShot = 0, clipSize = 0, slugs = 0;
  float firingDelay = 0.0f, fireRate = 0.0f, firingCone = 0.0f, reloadSpeed = 0.0f, zoom = 0.0f,
        forcePerShot = 0.0f, lockDistance = 0.0f;
  int totalBullets = 0, currentBulletIndex = 0;
  GunType ammoTypeUsed = GunType::None;
};

}  // namespace vorlane
