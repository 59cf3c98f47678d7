#pragma once

#include <string>
#include <vector>

#include "game/combat/StatusEffect.h"
#include "game/core/GunType.h"
#include "game/items/BaseStat.h"

namespace vorlane {

// The player's three attributes and the formulas that turn their points into player and gun
// values. Equipment bonuses are added by the player record, not here.
class StatGroup {
 public:
  StatGroup();
  StatGroup(int aimAmt, int movementAmt, int strengthAmt);

  int aim() const { return aim_.amount; }
  int movement() const { return movement_.amount; }
  int strength() const { return strength_.amount; }
  void SetAim(int points) { aim_.amount = points; }
  void SetMovement(int points) { movement_.amount = points; }
  void SetStrength(int points) { strength_.amount = points; }

  // One point on Strength, Movement or Aim; any other type changes nothing. Always true.
  bool AddAttribute(BaseStatType type);
  // All three back to 0; returns the points they held.
  int ResetAttributes();
  static int GetTotalPointsSpentAtLevel(int attributeLevel);
  int GetPointsToNextLevel(BaseStatType type) const;

  float GetMovementSpeed() const;
  static float DimishingReturns(int numPoints, float initialReturn);
  float GetTurningSpeed(GunType g) const;
  float GetLockOnAngle(GunType g) const;
  float GetMovementReductionBonusFromMovement() const;
  float GetMovementReductionBonusFromStrength() const;
  float GetMovementReductionBonus() const;
  int GetMaxHealth() const;
  float GetAcceleration(GunType g) const;
  float GetMeleeKnockbackCooldown() const;
  float GetMeleeCooldown(GunType g) const;
  float GetEvasion() const;
  float GetCritDamage(GunType g) const;
  float GetCrit(GunType g) const;
  float GetHeadShotLockTime(GunType g) const;
  float GetTargetLockAssist() const;
  int armor() const;
  float GetDamageRange(GunType g) const;
  int DamageLow(int damage, GunType g) const;
  int MeleeDamage() const;
  std::vector<StatusEffect> GetStatusEffects(GunType g) const;

 private:
  BaseStat aim_{BaseStatType::Aim, 0};
  BaseStat movement_{BaseStatType::Movement, 0};
  BaseStat strength_{BaseStatType::Strength, 0};
};

}  // namespace vorlane
