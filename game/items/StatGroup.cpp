/*
 * Turns the points held in aim, movement and strength into player and gun values such as speed,
 * health, lock-on and status effects. The three amounts are the state of the class, and the
 * getters work their results out afresh at each call, so a changed point shows at once and nothing
 * needs refreshing here. Rates and bases come from Settings, many of them from tables with one
 * entry per gun type.
 */
#include "game/items/StatGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "game/core/Settings.h"

namespace vorlane {

namespace {

// The enum value is the table index, so the Settings tables read through this need their entries
// in the order of GunType, the one for None included. There is no range check.
size_t Index(GunType g) {
  return static_cast<size_t>(g);
}

}  // namespace

StatGroup::StatGroup() = default;

// Takes aim first, then movement, then strength; as all three are plain ints, a swapped pair would
// compile unnoticed.
StatGroup::StatGroup(int aimAmt, int movementAmt, int strengthAmt) {
  aim_.amount = aimAmt;
  movement_.amount = movementAmt;
  strength_.amount = strengthAmt;
}

bool StatGroup::AddAttribute(BaseStatType type) {
  if (type == BaseStatType::Strength)
    ++strength_.amount;
  else if (type == BaseStatType::Movement)
    ++movement_.amount;
  else if (type == BaseStatType::Aim)
    ++aim_.amount;
  return true;
}

// The sum is taken before the amounts are cleared, so the caller can hand the points back to the
// player.
int StatGroup::ResetAttributes() {
  const int total = aim_.amount + movement_.amount + strength_.amount;
  aim_.amount = movement_.amount = strength_.amount = 0;
  return total;
}

// The sum 1 + 2 + ... + level: level 3 gives 3 * 4 / 2 = 6. Levels of 0 and below give 0.
int StatGroup::GetTotalPointsSpentAtLevel(int attributeLevel) {
  if (attributeLevel <= 0) return 0;
  return attributeLevel * (attributeLevel + 1) / 2;
}

int StatGroup::GetPointsToNextLevel(BaseStatType /*type*/) const {
  return 1;
}

float StatGroup::GetMovementSpeed() const {
  return Settings::BASE_MOVEMENT_SPEED +
         DimishingReturns(movement(), Settings::MOVEMENT_SPEED_POINT_VALUE);
}

// Each further point is worth 0.9 of the one before. Three points starting at 1.0 give 1 + 0.9 +
// 0.81 = 2.71, and however many are added the sum stays below ten times the first return. No
// points, or a negative number, give 0.
float StatGroup::DimishingReturns(int numPoints, float initialReturn) {
  float sum = 0.0f;
  float step = initialReturn;
  for (int k = 0; k < numPoints; ++k) {
    sum += step;
    step *= 0.9f;
  }
  engine::Log::Current().Infof(
      "Diminishing returns bonus... num points: {} initial bonus: {} ... final bonus: {}",
      numPoints, initialReturn, sum);
  return sum;
}

float StatGroup::GetTurningSpeed(GunType g) const {
  return Settings::MOVEMENT_TURNING_BONUS * static_cast<float>(movement()) +
         Settings::WEAPON_TURNING_SPEEDS[Index(g)];
}

// GunType::None stands for melee here and starts from its own base angle; the share from aim is
// the same for both.
float StatGroup::GetLockOnAngle(GunType g) const {
  const float base =
      g == GunType::None ? Settings::MELEE_LOCK_ON_ANGLE : Settings::BASE_LOCK_ON_ANGLE;
  return base + Settings::AIM_TO_LOCK_ANGLE_COEFFICIENT * static_cast<float>(aim());
}

float StatGroup::GetMovementReductionBonusFromMovement() const {
  return Settings::MOVEMENT_POINT_TO_PERCENT_PENALTY_REDUCTION * static_cast<float>(movement());
}

// Strength 5 gives half of the largest reduction and strength 10 the whole of it.
float StatGroup::GetMovementReductionBonusFromStrength() const {
  return engine::mathf::Lerp(0.0f, Settings::STRENGTH_MAX_WEAPON_WEIGHT_PENALTY_REDUCTION,
                             static_cast<float>(strength()) / 10.0f);
}

float StatGroup::GetMovementReductionBonus() const {
  return GetMovementReductionBonusFromMovement() + GetMovementReductionBonusFromStrength();
}

int StatGroup::GetMaxHealth() const {
  return Settings::BASE_HEALTH +
         engine::mathf::RoundToInt(Settings::STRENGTH_TO_HEALTH_COEFFICIENT *
                                   static_cast<float>(strength()));
}

// The bonus grows with movement's share of MAX_ATTRIBUTE_LEVEL and scales the gun's own
// acceleration, so a heavy or light gun keeps its relation to the others.
float StatGroup::GetAcceleration(GunType g) const {
  const float t =
      static_cast<float>(movement()) / static_cast<float>(Settings::MAX_ATTRIBUTE_LEVEL);
  return Settings::WEAPON_ACCELERATION_SPEEDS[Index(g)] *
         (1.0f + engine::mathf::Lerp(0.0f, Settings::MOVEMENT_MAX_ACCELERATION_BONUS, t));
}

float StatGroup::GetMeleeKnockbackCooldown() const {
  return Settings::BASE_MELEE_KNOCKBACK_COOLDOWN *
         (1.0f - Settings::STRENGTH_TO_MELEE_COOLDOWN_RATIO * static_cast<float>(strength()));
}

float StatGroup::GetMeleeCooldown(GunType g) const {
  engine::Log::Current().Infof("$N- current strength: {}", strength());
  const float reduction =
      std::max(Settings::STRENGTH_TO_MELEE_COOLDOWN_RATIO * static_cast<float>(strength()),
               Settings::MAX_MELEE_COOLDOWN_REDUCTION);
  return (1.0f - reduction) * Settings::WEAPON_MELEE_COOLDOWN[Index(g)];
}

float StatGroup::GetEvasion() const {
  return Settings::MOVEMENT_TO_EVASION_COEFFICIENT * static_cast<float>(movement());
}

float StatGroup::GetCritDamage(GunType g) const {
  return Settings::CRITICAL_DAMAGE_MULTIPLIERS_BY_TYPE[Index(g)];
}

// The second term doubles with each point: its coefficient counts once at aim 0, 32 times at aim 5
// and 1024 times at aim 10. A small change to that coefficient therefore matters most at high aim.
float StatGroup::GetCrit(GunType /*g*/) const {
  const float a = static_cast<float>(aim());
  return Settings::BASE_CRIT_CHANCE + Settings::AIM_TO_CRIT_CHANCE_COEFFICIENT * a +
         std::pow(2.0f, a) * Settings::AIM_TO_CRIT_CHANCE_COEFFICIENT_BONUS;
}

float StatGroup::GetHeadShotLockTime(GunType g) const {
  return (1.0f - Settings::AIM_TO_LOCK_ON_TIME_REDUCTION_COEFFICIENT * static_cast<float>(aim())) *
         Settings::BASE_HEADSHOT_LOCK_TIMES_BY_TYPE[Index(g)];
}

// Aim times 0.1 is the blend, so aim 10 reaches the maximum coefficient.
float StatGroup::GetTargetLockAssist() const {
  return engine::mathf::Lerp(Settings::BASE_TARGET_HOLD_COEFFICIENT,
                             Settings::MAX_TARGET_HOLD_COEFFICIENT,
                             static_cast<float>(aim()) * 0.1f);
}

// Grows as strength to the power of 1 plus the power setting. With a setting of 0.5, strength 4
// gives 4 * 2 = 8 times the coefficient. Strength 0 leaves early, which keeps a zero base out of
// pow.
int StatGroup::armor() const {
  if (strength() == 0) return 0;
  const float s = static_cast<float>(strength());
  return engine::mathf::RoundToInt(Settings::STRENGTH_TO_ARMOR_COEFFICIENT * s *
                                   std::pow(s, Settings::STRENGTH_TO_ARMOR_POWER_COEFFICIENT));
}

float StatGroup::GetDamageRange(GunType g) const {
  return Settings::DAMAGE_RANGE_BY_TYPE[Index(g)];
}

// The low end of the damage, rounded down: with a table value of 0.75, damage 50 gives 37.5 and so
// 37.
int StatGroup::DamageLow(int damage, GunType g) const {
  return engine::mathf::FloorToInt(Settings::DAMAGE_RANGE_BY_TYPE[Index(g)] *
                                   static_cast<float>(damage));
}

int StatGroup::MeleeDamage() const {
  return engine::mathf::RoundToInt(Settings::STRENGTH_TO_MELEE_DAMAGE_COEFFICIENT *
                                       static_cast<float>(strength()) +
                                   static_cast<float>(Settings::BASE_MELEE_DAMAGE));
}

std::vector<StatusEffect> StatGroup::GetStatusEffects(GunType g) const {
  // Aim scales the chances and does not create them: a gun type with 0 in a table stays at 0
  // whatever the aim, and that effect is left out of the list.
  const float m = 1.0f + Settings::STATUS_EFFECT_MODIFIER_PER_AIM * static_cast<float>(aim());
  const float death = m * Settings::HEAD_EXPLOSION_DEATH_CHANCE_BY_TYPE[Index(g)];
  const float crawler = m * Settings::CRIPPLE_CHANCE_BY_TYPE[Index(g)];
  const float bleed = m * Settings::LIMB_DETACHMENT_CHANCE_BY_TYPE[Index(g)];
  std::vector<StatusEffect> effects;
  if (death > 0) effects.push_back(StatusEffect::Make(StatusEffectType::Death, death, 5.0f, 1.0f));
  if (crawler > 0) {
    const float strength = (g == GunType::Sniper || g == GunType::LMG) ? 9.0f : 1.0f;
    effects.push_back(StatusEffect::Make(StatusEffectType::Crawler, crawler, 0.0f, strength));
  }
  if (bleed > 0) effects.push_back(StatusEffect::Make(StatusEffectType::Bleeding, bleed, 10.0f, 15.0f));
  engine::Log::Current().Infof("Death Effect%: {}Crawler Effect%: {}Bleed Effect%: {}", death,
                               crawler, bleed);
  return effects;
}

}  // namespace vorlane
