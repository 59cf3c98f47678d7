// The stat sheet: the player's and the gun's values derived from the record, the attribute
// levels and the worn items' bonuses.
#include <cmath>

#include "engine/base/Log.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"

#include "engine/base/Mathf.h"
#include "game/combat/GunManager.h"
#include "game/core/Settings.h"
#include "game/items/ItemManager.h"
#include "game/items/ItemStat.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

// The equipment bonuses, all zero when there is no inventory.
struct Bonuses {
  // Damage, rate, force, reload, delay, melee and regen are fractions applied as 1 + bonus, so 0.2
  // raises a value by a fifth. Clip, crit, movement, health and armor are added as they are, and
  // spread is taken off the cone factor.
  float damage = 0, rate = 0, force = 0, clip = 0, reload = 0, spread = 0, delay = 0, crit = 0,
        melee = 0, regen = 0, movement = 0;
  int health = 0, armor = 0;
};

// Reads the item manager afresh at each call. The copy does not follow later changes of the worn
// items, so use it for one derivation and don't keep it.
Bonuses Bonus() {
  Bonuses b;
  if (ItemManager* items = ItemManager::instance()) {
    b.damage = items->damageBonus();
    b.rate = items->rateBonus();
    b.force = items->forceBonus();
    b.clip = items->clipSizeBonus();
    b.reload = items->reloadBonus();
    b.spread = items->spreadBonus();
    b.delay = items->delayBonus();
    b.crit = items->critBonus();
    b.melee = items->meleeBonus();
    b.regen = items->regenBonus();
    b.movement = items->movementBonus();
    b.health = items->healthBonus();
    b.armor = items->armorBonus();
  }
  return b;
}

// The calls below leave otherwise at zero, so to them a missing stat and a zero one look alike.
float StatOr(const GameItem& gun, ItemStat::Identifier id, float otherwise = 0.0f) {
  const ItemStat* s = ItemStat::GetStat(gun.stats(), id);
  return s ? s->amount : otherwise;
}

}  // namespace

// Pistols share a pool with SMGs and automatic rifles with LMGs, so counts kept by pool can't be
// told apart by gun. Test for -1 before casting the result to an index.
int PlayerData::AmmoIndex(GunType type) {
  switch (type) {
    case GunType::Pistol:
    case GunType::SMG:
      return static_cast<int>(AmmoType::Pistol);
    case GunType::AutoRifle:
    case GunType::LMG:
      return static_cast<int>(AmmoType::Rifle);
    case GunType::Shotgun:
      return static_cast<int>(AmmoType::Shotgun);
    case GunType::Sniper:
      return static_cast<int>(AmmoType::Sniper);
    case GunType::None:
      break;
  }
  return -1;
}

// Derives the sheet in a fixed order: the gun's base values, the bonuses on them, what depends on
// the gun type, and then the calls that pass it on. Going unarmed leaves the last gun's damage,
// rate and clip values in place, so dps() tests currentGun before using them. Armor is not derived
// here; RefreshArmor does that.
void PlayerData::SetCurrentWeapon(const GameItemPtr& gun) {
  const StatGroup stats = baseStats.value_or(StatGroup());
  const Bonuses bonus = Bonus();
  firingDelay = 0.0f;
  // The refresh methods pass currentGun itself, so gun may be a reference to this very field.
  // Clearing the field before this assignment would lose the weapon.
  currentGun = gun;
  PlayerMotion* motion = PlayerManager::motion();

  if (!gun) {
    zoomSource = Settings::BASE_ZOOM_VALUE_BY_TYPE[0];
    currentGunType = GunType::None;
    lockDistance = Settings::MELEE_LOCK_DISTANCE;
    if (motion) motion->SetUnarmed();
  } else {
    const GameItem& g = *gun;
    baseDPS = StatOr(g, ItemStat::Identifier::DPS);
    baseFireRate = StatOr(g, ItemStat::Identifier::Rate);
    // A gun without a rate would divide by zero below; it fires once a second instead.
    if (baseFireRate <= 0.0f) {
      engine::Log::Current().Warningf("[Warning] The gun {} has no fire rate", g.name());
      baseFireRate = 1.0f;
    }
    // The stat is taken as force per second, so dividing by the rate gives one shot's share: 30 at
    // 5 shots a second makes 6.
    baseForcePerShot = StatOr(g, ItemStat::Identifier::Force) / baseFireRate;
    baseConeAngle = StatOr(g, ItemStat::Identifier::Spread);
    baseClipSize = static_cast<int>(StatOr(g, ItemStat::Identifier::Clip));
    baseReloadSpeed = StatOr(g, ItemStat::Identifier::Reload);
    zoomSource = StatOr(g, ItemStat::Identifier::Zoom);

    currentGunType = g.bItem->gType;
    // A gun may name another type whose ammunition it fires; None means it fires its own type's.
    ammoType = g.bItem->aType != GunType::None ? g.bItem->aType : currentGunType;
    silenced = g.bItem->isSilenced;
    laserSight = g.bItem->laserSight;
    // Without a pool the previous index stands, so bulletIndex never becomes -1 and bullets() can
    // use it unchecked.
    if (int pool = AmmoIndex(ammoType); pool >= 0) bulletIndex = pool;

    switch (currentGunType) {
      case GunType::None:
        baseFiringDelay = 0.0f;
        lockDistance = Settings::MELEE_LOCK_DISTANCE;
        break;
      case GunType::Pistol:
        baseFiringDelay = Settings::PISTOL_FIRE_DELAY;
        lockDistance = Settings::PISTOL_LOCK_DISTANCE;
        break;
      case GunType::SMG:
        baseFiringDelay = Settings::SMG_FIRE_DELAY;
        lockDistance = Settings::SMG_LOCK_DISTANCE;
        break;
      case GunType::Shotgun:
        baseFiringDelay = Settings::SHOTGUN_FIRE_DELAY;
        lockDistance = Settings::SHOTGUN_LOCK_DISTANCE;
        break;
      case GunType::Sniper:
        baseFiringDelay = Settings::SNIPER_FIRE_DELAY;
        lockDistance = Settings::SNIPER_LOCK_DISTANCE;
        break;
      case GunType::AutoRifle:
        baseFiringDelay = Settings::RIFLE_FIRE_DELAY;
        lockDistance = Settings::RIFLE_LOCK_DISTANCE;
        break;
      case GunType::LMG:
        baseFiringDelay = Settings::LMG_FIRE_DELAY;
        lockDistance = Settings::LMG_LOCK_DISTANCE;
        break;
    }
    if (currentGunType == GunType::Shotgun) {
      // The inner cast drops the fraction, so 8.9 slugs count as 8. The minimum of one below keeps
      // the later divisions by baseSlugs away from zero.
      baseSlugs = static_cast<float>(static_cast<int>(StatOr(g, ItemStat::Identifier::Slugs)));
      if (baseSlugs < 1.0f) {
        engine::Log::Current().Warningf("[Warning] The shotgun {} fires no slugs", g.name());
        baseSlugs = 1.0f;
      }
      audibleRange = Settings::SHOTGUN_AUDIBLE_RANGE;
      shotRange = g.bItem->audibleRange;
      effectiveRange = shotRange * Settings::MAX_SHOTGUN_DAMAGE_RANGE_RATIO;
      // Eight slugs give 1 / 12, about 0.083.
      minPartialDamage = 1.0f / (baseSlugs * 1.5f);
    }

    statusEffects = stats.GetStatusEffects(currentGunType);
    // Only a percent delay stat counts here, and it shortens the type's delay: 0.2 leaves 80% of
    // it.
    if (const ItemStat* delay = ItemStat::GetStat(g.stats(), ItemStat::Identifier::Delay);
        delay && delay->modifier == ItemStat::Modifier::Percent) {
      baseFiringDelay *= 1.0f - delay->amount;
    }

    // Needs the new gun's baseDPS and baseFireRate, set above. A shotgun splits the result among
    // its slugs: 40 damage over 8 slugs is 5 each, and a damage bonus of 0.25 makes that 6.25,
    // rounded to 6.
    float basis = GetBaseDamagePerShot();
    slugs = 1;
    if (currentGunType == GunType::Shotgun) {
      slugs = std::max(1, engine::mathf::RoundToInt(baseSlugs));
      basis /= static_cast<float>(slugs);
      baseForcePerShot /= static_cast<float>(slugs);
    }
    damagePerShot = engine::mathf::RoundToInt(basis * (1.0f + bonus.damage));
    // Reads damagePerShot and currentGunType, so both must hold the new gun's values by now.
    SetDamageLow();
    fireRate = baseFireRate * (1.0f + bonus.rate);
    forcePerShot = baseForcePerShot * (1.0f + bonus.force);
    const float stunBase =
        Settings::STUN_STRENGTH_PER_SHOT_BY_TYPE[static_cast<size_t>(currentGunType)];
    stunPerShot = stunBase + Settings::FORCE_TO_STUN_STRENGTH * forcePerShot;
    stunPerCrit = stunBase + Settings::FORCE_TO_STUN_STRENGTH *
                                 (Settings::CRITICAL_HIT_STUN_MULTIPLIER * forcePerShot);
    if (currentGunType == GunType::Shotgun) {
      stunPerShot /= baseSlugs;
      stunPerCrit /= baseSlugs;
    }
    // The bonus is a number of rounds, not a fraction: a clip of 12 with a bonus of 3 holds 15.
    clipSize = engine::mathf::RoundToInt(static_cast<float>(baseClipSize) + bonus.clip);
    reloadSpeed = baseReloadSpeed * (1.0f + bonus.reload);
    // This is the part of the cone that remains, so lower is tighter: 0.1 from aim and 0.15 from
    // items leave 0.75, and a cone of 20 becomes 15.
    spreadReduction =
        1.0f -
        (Settings::AIM_TO_SPREAD_REDUCTION_COEFFICIENT * static_cast<float>(aim()) + bonus.spread);
    coneAngle = baseConeAngle * spreadReduction;
    firingDelay = baseFiringDelay * (1.0f + bonus.delay);
  }

  // From here on the code also runs unarmed, with GunType::None choosing the stats and table
  // entries.
  crit = stats.GetCrit(currentGunType) + bonus.crit;
  critDamage = stats.GetCritDamage(currentGunType);
  critDamageMelee = stats.GetCritDamage(GunType::None);
  const float tableZoom = Settings::BASE_ZOOM_VALUE_BY_TYPE[static_cast<size_t>(currentGunType)];
  // A source of zero means no factor, since multiplying by it would wipe out the table's zoom.
  // Otherwise the two multiply: 1.2 by 1.5 gives 1.8.
  baseZoom = zoom = zoomSource != 0.0f ? tableZoom * zoomSource : tableZoom;

  switch (currentGunType) {
    case GunType::Pistol:
    case GunType::SMG:
    case GunType::Sniper:
    case GunType::AutoRifle:
      headShotLocking = true;
      // firingDelay is final by now, bonus included, so whatever shortens the delay shortens the
      // lock time as well.
      headShotLockTime = firingDelay + stats.GetHeadShotLockTime(currentGunType);
      engine::Log::Current().Infof(
          "Calculating headshot lock time... firing delay: {} + GetHeadShotLockTime: {}",
          firingDelay, stats.GetHeadShotLockTime(currentGunType));
      break;
    default:
      headShotLocking = false;
      headShotLockTime = 0.0f;
      break;
  }
  if (motion) motion->SetHeadShotLocking(headShotLocking, headShotLockTime);

  acceleration = stats.GetAcceleration(currentGunType);
  turnSpeed = stats.GetTurningSpeed(currentGunType);
  if (motion) motion->SetKnockbackAttack(currentGunType);
  RefreshMeleeDamage();
  RefreshHealth();
  knockbackCooldown = stats.GetMeleeKnockbackCooldown();
  visionAngle = stats.GetLockOnAngle(currentGunType);
  targetHold = stats.GetTargetLockAssist();
  speed = stats.GetMovementSpeed() *
          Settings::WEAPON_MOVEMENT_BONUSES[static_cast<size_t>(currentGunType)];
  shootingMovementRatio = Settings::WEAPON_MOVEMENT_SPEEDS[static_cast<size_t>(ammoType)];
  if (motion) {
    motion->acceleration = acceleration;
    motion->SetTurnSpeed(turnSpeed);
  }
  if (CameraManager* c = Manager::cam()) c->SetAimDistance(lockDistance, zoom, 0.0f);
  if (motion) motion->visionAngle = visionAngle;
  PlayerManager::AdjustVision(lockDistance, targetHold);
  if (UIManager* ui = Manager::ui()) ui->InitMelee(currentGunType, knockbackCooldown);
  if (PlayerManager* hub = PlayerManager::instance()) hub->SetMovementSpeeds();
  // The gun manager is set up only when armed, and only after the sheet holds the new gun's
  // values.
  if (currentGunType != GunType::None) {
    if (GunManager* gm = PlayerManager::gunManager()) {
      gm->InitGun();
      gm->InitClip();
    }
  }
  // Comes last so that anything reading the sheet in answer finds it complete.
  DispatchStatChange();
}

// The result is true for a null gun too, so it doesn't tell whether a weapon is now held.
bool PlayerData::EquipGun(const GameItemPtr& gun) {
  if (!gun) engine::Log::Current().Warning("Warning: New weapon not set in PlayerData.");
  SetCurrentWeapon(gun);
  return true;
}

// Derives everything again for the gun already held, for use when attributes or worn items changed
// but the weapon did not.
void PlayerData::RefreshPlayerStats() {
  SetCurrentWeapon(currentGun);
  RefreshHealth();
}

// A record without attributes falls back on a default StatGroup, as the other derivations here do.
int PlayerData::maxHealth() const {
  const StatGroup stats = baseStats.value_or(StatGroup());
  return engine::mathf::RoundToInt(static_cast<float>(stats.GetMaxHealth()) +
                                   static_cast<float>(Bonus().health));
}

float PlayerData::regen() const {
  return Settings::BASE_HEALTH_REGEN * (1.0f + Bonus().regen);
}

// The regeneration delay is stored for any record, but the Health component is written only from
// the hub's, so refreshing another PlayerData leaves the living player alone.
void PlayerData::RefreshHealth() {
  secondsToStartRegen = Settings::BASE_HEALTH_REGEN_DELAY -
                        Settings::STRENGTH_TO_REGEN_REDUCTION_TIME * static_cast<float>(strength());
  // Only the hub's record drives the player's body.
  if (PlayerManager::playerData() != this) return;
  if (Health* h = PlayerManager::playerHealth()) {
    h->regenerateSpeed = regen();
    h->SecondsToStartRegen = secondsToStartRegen;
    h->SetMaxHealth(static_cast<float>(maxHealth()));
  }
}

void PlayerData::RefreshArmor() {
  const StatGroup stats = baseStats.value_or(StatGroup());
  armor = engine::mathf::RoundToInt(static_cast<float>(stats.armor()) +
                                    static_cast<float>(Bonus().armor));
  // Armor is counted in thousandths: 0 gives no reduction, and with a power of 2, for example, 100
  // gives 1 - 0.9 * 0.9 = 0.19. Armor must not exceed 1000, or the base of the power turns
  // negative.
  damageReduction =
      1.0f - std::pow((1000.0f - static_cast<float>(armor)) / 1000.0f, Settings::ARMOR_POWER);
}

// The low value is worked out from meleeDamage, so the order of the two calls matters.
void PlayerData::RefreshMeleeDamage() {
  SetMeleeDamage();
  SetDamageLowMelee();
}

// Renews only the damage, from the base values and slug count the last SetCurrentWeapon left;
// rate, force and cone stay as they are.
void PlayerData::RefreshRangedDamage() {
  SetDamagePerShot();
  SetDamageLow();
}

void PlayerData::SetMeleeDamage() {
  const StatGroup stats = baseStats.value_or(StatGroup());
  const float modifier = 1.0f + Bonus().melee;
  meleeDamage = engine::mathf::RoundToInt(modifier * static_cast<float>(stats.MeleeDamage()));
  engine::Log::Current().Infof(
      "Setting Melee Damage: {} _baseStats.MeleeDamage: {}meleeDamageModifier: {}", meleeDamage,
      stats.MeleeDamage(), modifier);
}

void PlayerData::SetDamageLowMelee() {
  // GunType::None stands for melee here, whatever gun is held.
  damageLowMelee = baseStats.value_or(StatGroup()).DamageLow(meleeDamage, GunType::None);
}

// Must stay in step with the damage formula in SetCurrentWeapon, or a mere refresh would change an
// unchanged gun's numbers. Unarmed, the previous value stands.
void PlayerData::SetDamagePerShot() {
  if (!currentGun) return;
  float basis = GetBaseDamagePerShot();
  if (currentGunType == GunType::Shotgun) basis /= static_cast<float>(std::max(1, slugs));
  damagePerShot = engine::mathf::RoundToInt(basis * (1.0f + Bonus().damage));
}

void PlayerData::SetDamageLow() {
  damageLow = baseStats.value_or(StatGroup()).DamageLow(damagePerShot, currentGunType);
}

void PlayerData::DispatchStatChange() {
  Manager::OnStatChange();
}

// Damage per second over shots per second, rounded to a tenth: 100 at 3 shots a second gives 33.3.
// The rate is zero until a first gun is set, and the result is then zero as well.
float PlayerData::GetBaseDamagePerShot() const {
  if (baseFireRate <= 0.0f) return 0.0f;
  return static_cast<float>(engine::mathf::RoundToInt(baseDPS * 10.0f / baseFireRate)) / 10.0f;
}

// Unarmed this is the damage of one melee hit. Otherwise it is rounded to a tenth: 3.33 shots a
// second at 13 damage is 43.29, shown as 43.3.
float PlayerData::dps() const {
  if (!currentGun) return static_cast<float>(meleeDamage);
  return static_cast<float>(
             engine::mathf::RoundToInt(fireRate * static_cast<float>(damagePerShot) * 10.0f)) /
         10.0f;
}

float PlayerData::GetMovementPenaltyReduction() const {
  const float v = baseStats.value_or(StatGroup()).GetMovementReductionBonus() + Bonus().movement;
  // Attributes and items together can't pass a full reduction: 0.7 and 0.5 count as 1.
  return std::clamp(v, 0.0f, 1.0f);
}

float PlayerData::revealerRange() const {
  ItemManager* items = ItemManager::instance();
  // The helmet is asked first, so its lamp range holds in dark areas and outside them alike.
  if (items && items->usingMiningHelmet()) return Settings::VISION_RANGE_LAMP;
  if (PlayerManager::inDarkArea()) return Settings::VISION_RANGE_DARK;
  return Settings::VISION_RANGE_DEFAULT;
}

// ---------------------------------------------------------------------------------------------
// Ammunition

bool PlayerData::AddAmmo(GunType type, const GameItemPtr& ammo) {
  const int pool = AmmoIndex(type);
  if (pool < 0 || !ammo) return false;
  // A box is known only by a name that begins with "Box". Its rounds come from the pool's table
  // entry, not from its stack size.
  const bool box = ammo->name().rfind("Box", 0) == 0;
  const int count =
      box ? Settings::AMMO_BOX_COUNT_BY_TYPE[static_cast<size_t>(pool)] : ammo->stackSizeCurrent();
  const int capacity = Settings::MAX_AMMO_CAPACITY[static_cast<size_t>(pool)];
  int& content = totalBullets[static_cast<size_t>(pool)];
  bool fitted = true;
  if (count + content <= capacity) {
    // The item's own count is not lowered when all of it fits, so the caller has to dispose of it.
    content += count;
  } else if (box) {
    // A box is taken whole or not at all: filling the pool from it and leaving it whole
    // would hand the same rounds out again.
    fitted = false;
  } else {
    // With room for 100, 80 held and a stack of 50, 20 go in and 30 stay on the stack.
    const int rest = count - (capacity - content);
    content = capacity;
    ammo->SetStackSizeCurrent(rest);
    fitted = false;
  }
  return fitted;
}

// Can be negative, since AddBullets may take a pool past its capacity.
int PlayerData::GetFreeAmmoSpace(GunType type) const {
  const int pool = AmmoIndex(type);
  if (pool < 0) return 0;
  return Settings::MAX_AMMO_CAPACITY[static_cast<size_t>(pool)] -
         totalBullets[static_cast<size_t>(pool)];
}

int PlayerData::bullets() const {
  return totalBullets[static_cast<size_t>(bulletIndex)];
}

// The pool includes the rounds in the clip, so this asks for rounds beyond those loaded: 30 in the
// pool and 30 in the clip is false.
bool PlayerData::HasBullets(int currentClipCount) const {
  return bullets() > currentClipCount;
}

// Loading takes nothing from the pool; UseBullet does that shot by shot. A pool of 7 fills a clip
// of 12 with 7.
void PlayerData::LoadBullets(int& clip) const {
  clip = std::min(bullets(), clipSize);
}

// The shot is counted as used even when the pool is spared. Nothing stops the pool at zero, so the
// caller must know a round is there.
void PlayerData::UseBullet(bool removeFromInventory) {
  ++ammoUsed[static_cast<size_t>(bulletIndex)];
  if (removeFromInventory) --totalBullets[static_cast<size_t>(bulletIndex)];
}

// Adds without a capacity check, unlike AddAmmo; a type without a pool is ignored.
void PlayerData::AddBullets(int amount, GunType type) {
  if (int pool = AmmoIndex(type); pool >= 0) totalBullets[static_cast<size_t>(pool)] += amount;
}

int PlayerData::GetAmmoUsedBy(GunType type) const {
  const int pool = AmmoIndex(type);
  return pool < 0 ? 0 : ammoUsed[static_cast<size_t>(pool)];
}

// ---------------------------------------------------------------------------------------------
// Attributes

void PlayerData::SpendAttributePoint(BaseStatType type) {
  if (!baseStats) baseStats = StatGroup();
  if (type == BaseStatType::Aim || type == BaseStatType::Movement ||
      type == BaseStatType::Strength) {
    baseStats->AddAttribute(type);
    // The points left are not checked here, so the caller must make sure there is one to spend.
    --attributePoints;
  }
  SetCurrentWeapon(currentGun);
  RefreshHealth();
}

void PlayerData::ResetAttributePoints() {
  if (!baseStats) baseStats = StatGroup();
  // The count ResetAttributes returns goes back to the unspent points. The token is taken without
  // a check that one is left.
  attributePoints += baseStats->ResetAttributes();
  --resetAttributesTokens;
  SetCurrentWeapon(currentGun);
  RefreshHealth();
}

}  // namespace vorlane
