/*
 * Copies values from the player's data record into plain fields, one way only. RefreshVars looks
 * the record up through Init when it has no pointer yet, and copies nothing if there still is
 * none. The fields are a snapshot that keeps its last values until the next call.
 */
#include "game/core/DebugValuesDisplay.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DebugValuesDisplay)

void DebugValuesDisplay::Init() {
  pd = PlayerManager::playerData();
  inventory = Manager::itemManager();
  if (pd) backpackSize = pd->backpackSize;
}

void DebugValuesDisplay::RefreshVars() {
  // Once found, the record pointer is kept and not looked up again; only a null pointer leads back
  // to Init.
  if (!pd) Init();
  const PlayerData* r = pd;
  if (!r) return;
  totalTimePlayed = r->totalTimePlayed;
  aimSkillPoints = r->aim();
  movementSkillPoints = r->movement();
  strengthSkillPoints = r->strength();
  movementSpeed = r->speed;
  movementReductionBonus = r->movementImpairmentReduction;
  acceleration = r->acceleration;
  criticalDamage = r->critDamage;
  criticalChance = r->crit;
  damageLow = r->damageLow;
  // The range is the width above the low value, not the upper bound: 12 per shot with a low of 8
  // gives 4. The melee pair works the same way.
  damageRange = r->damagePerShot - r->damageLow;
  damageLowMelee = r->damageLowMelee;
  damageRangeMelee = r->meleeDamage - r->damageLowMelee;
  maxHealth = r->maxHealth();
  regen = r->regen();
  meleeDamage = r->meleeDamage;
  armorPoints = r->armor;
  damageReduction = r->damageReduction;
  statPoints = r->attributePoints;
  totalCredits = r->credits;
  backpackSize = r->backpackSize;
  // With no current gun the name becomes empty, so an earlier gun's name does not linger.
  currentGun = r->currentGun ? r->currentGun->name() : std::string();
  currentGunType = r->currentGunType;
  baseDamagePerShot = r->baseDPS;
  baseFiringDelay = r->baseFiringDelay;
  baseFireRate = r->baseFireRate;
  baseFiringCone = r->baseConeAngle;
  baseClipSize = r->baseClipSize;
  baseReloadSpeed = r->baseReloadSpeed;
  baseZoom = r->baseZoom;
  baseSlugs = r->baseSlugs;
  baseForcePerShot = r->baseForcePerShot;
  baseLockDistance = r->lockDistance;
  damagePerShot = r->damagePerShot;
  firingDelay = r->firingDelay;
  fireRate = r->fireRate;
  firingCone = r->coneAngle;
  clipSize = r->clipSize;
  reloadSpeed = r->reloadSpeed;
  zoom = r->zoom;
  slugs = r->slugs;
  forcePerShot = r->forcePerShot;
  lockDistance = r->lockDistance;
  totalBullets = r->bullets();
  currentBulletIndex = r->bulletIndex;
  ammoTypeUsed = r->ammoType;
}

}  // namespace vorlane
