#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/FallType.h"
#include "game/combat/HitEffectInfo.h"
#include "game/combat/IMotion.h"
#include "game/combat/InjuryType.h"
#include "game/combat/SignalSender.h"
#include "game/combat/StatusEffect.h"
#include "game/core/PlayerData.h"

namespace vorlane {

class HUDText;
class ITargetable;
class UIManager;

// Hit points, composure (the gauge that stuns a body when emptied), status effects, injuries,
// regeneration and death of one body: the player's and every enemy's. Shots arrive as pooled
// hit records, enemy attacks as amounts; the body is driven through its IMotion.
class Health : public engine::Component {
  VORLANE_COMPONENT(Health)

 public:
  static constexpr engine::Vec3 SCALED_DOWN{0.001f, 0.001f, 1.0f};
  static constexpr engine::Vec3 DECAP_HEAD_SCALE{0.01f, 0.01f, 0.5f};
  static constexpr float STUN_SECONDS = 4.5f;
  static constexpr float DECAP_DELAY = 0.25f;
  static constexpr float STATUS_PASS_SECONDS = 0.1f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  // The knocked-down animation event arrives by name.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // --- Set-up ---
  void SetupMotion(IMotion* controller) { motionController = controller; }
  // The player hub starts (or restarts) the player's body.
  void OnPlayerStart();
  // Play resumes from a pause: the player record's maximum and regeneration are read again.
  void OnUnpause();
  // The enemy brain's tuning of its body.
  void InitValues(int maxHealth, float regenSpeed, float stunThreshold, float composure,
                  float stunResist);
  // Each spawn or revival of an enemy.
  void OnEnemyStart();

  // --- Queries ---
  // Whole hit points (towards zero); writing sets them and shows them.
  int health() const { return static_cast<int>(health_); }
  void SetHealth(int value);
  float maxHealth() const { return maxHealth_; }
  void SetMaxHealth(float value);
  float healthPercent() const { return dead_ || maxHealth_ <= 0.0f ? 0.0f : health_ / maxHealth_; }
  bool atFullHealth() const { return health_ == maxHealth_; }
  float composure() const {
    return maxComposureLevel > 0.0f ? composureLevel / maxComposureLevel : 0.0f;
  }
  bool stunned() const { return _stunned; }
  bool knockedDown() const { return _knockedDown; }
  void SetKnockedDown(bool down) { _knockedDown = down; }
  bool dead() const { return dead_; }
  bool isPlayer() const { return isPlayer_; }
  InjuryType injury() const { return _armInjury; }
  InjuryType legInjury() const { return _legInjury; }
  bool injuryInProgress() const { return _injuryInProgress; }
  float movementPenalty() const;
  float maxRegen() const { return stopRegenAtIncrements ? maxRegeneration : maxHealth_; }
  void SetRegen(float speed) { regenerateSpeed = speed; }
  IMotion* iMotion() const { return motionController.Get(); }
  // Health / maxHealth rounded up to a quarter: what the player file keeps.
  float GetQuarterAmount() const;
  bool runningRegen() const { return _runningRegen; }
  bool resistingStun() const { return _resistingStun; }
  bool updatingEffects() const { return _updatingEffects; }
  bool dying() const { return _dying; }
  float lastDamageTime() const { return _lastDamageTime; }
  float healthChunk() const { return _healthChunk; }

  // --- Hits ---
  // A shot. The record always goes back to the pool, also when the hit is ignored.
  void OnHit(HitEffectInfoPtr hitInfo);
  // An enemy attack on the player, with the status effect it carries (may be null).
  void OnHit(float amount, engine::Vec3 force, const StatusEffect* effect);
  void OnHit(float amount, engine::Vec3 force) { OnHit(amount, force, nullptr); }
  void OnHit(float amount) { OnHit(amount, engine::Vec3(0.0f), nullptr); }
  // Takes damage off an enemy; true when the body is dead after it (a dead body takes nothing
  // more, and the answer is still true so that a melee combo stops on it).
  bool ApplyDamage(int dmgAmount, bool isHeadshot, bool isCrit);
  // Stuns the body for STUN_SECONDS whatever its composure.
  void Stun();
  void RemoveStun() { RemoveStatusEffect(StatusEffectType::Stunned); }
  void OnVulnerableHit(engine::Vec3 force);
  // Death; callers set `dead` first. A body dies once per life: a second call only logs.
  void Die(FallType fall);
  void OnMiss();
  void OnShotgunHit(HitEffectInfoPtr hitInfo, float percentHit, float hitRadius, int slugs);
  bool CheckDead();

  // --- Healing ---
  // Adds (or with a negative amount takes) hit points, never above the maximum.
  void Add(int healthAmount);
  // Heals a portion of the maximum; true when health was below it.
  bool RestorePortion(PlayerData::HealthRestorationAmount amt);
  void ShowHealth();

  // --- Status effects ---
  // A shot's effects in order; true when the shot killed the body.
  bool AddStatusEffects(HitEffectInfo& hitInfo);
  // Adds a copy of e, or merges it into the held effect of its kind.
  void AddStatusEffect(const StatusEffect& e);
  void RemoveStatusEffect(StatusEffectType type);
  bool CheckStatusEffect(StatusEffectType type) const { return GetStatusEffect(type) != nullptr; }
  StatusEffect* GetStatusEffect(StatusEffectType type) const;
  // One tick of a held effect.
  void ApplyStatusEffect(StatusEffect& effect);
  void AddMovementPenalty(float p);
  void RemoveMovementPenalty(float p);
  void ClearStatusEffects();
  const std::vector<std::shared_ptr<StatusEffect>>& statusEffects() const { return statusEffects_; }
  const std::vector<float>& movementPenalties() const { return movementPenalties_; }

  // --- Injuries ---
  // Receives each blood effect spawned at the end of an injury.
  using InjuryCallback = std::function<void(engine::Transform*)>;
  void Injure(InjuryType type, InjuryCallback callback);
  void ResetInjury();
  void OnKnockedDown() { _injuryInProgress = false; }

  // --- The player's own floating numbers ---
  void SpawnFloatingNumbers(int number, engine::Color c, bool isBold, float sizeMultiplier);
  void SpawnFloatingText(const std::string& text, engine::Color c, bool outlined,
                         float sizeMultiplier);

  // --- Shared by every body of the World ---
  // A spare hit record from the pool (oldest first), or a new one.
  static HitEffectInfoPtr CreateHitEffectInfo();
  static void RecycleHitEffectInfo(HitEffectInfoPtr hitInfo);
  static int hitEffectInfoBinSize();
  // The body the enemy panel shows; null whenever the panel has none.
  static Health* targetHealth();
  static void SetTargetHealth(Health* h);
  static UIManager* uiManager();
  static float SMALL_FONT_SIZE();
  static float MED_FONT_SIZE();
  static float LARGE_FONT_SIZE();

  // --- Editor values ---
  bool turnOffHitForce = false;
  engine::Ref<ITargetable> iTarget;
  engine::Ref<engine::Transform> playerEffectNode;
  bool stopRegenAtIncrements = false;
  float regenerationIncrement = 0.25f;
  float regenInterval = 1.5f;
  float SecondsToStartRegen = 3.0f;
  float resistInterval = 0.15f;
  float composureSpeed = 1.0f;
  float stunResistance = 0.0f;
  float regenerateSpeed = 0.0f;
  float resilience = 0.0f;
  bool invincible = false;
  bool allowInjury = false;
  engine::Ref<engine::Transform> neckBone, headBone, lUpperArmBone, lLowerArmBone, lUpperLegBone,
      rUpperLegBone;
  SignalSender damageSignals, dieSignals;

  // The body it drives; its implementer registers itself here.
  engine::Ref<IMotion> motionController;
  // The floating-text layer of the effect node.
  engine::Ref<HUDText> hudText;

  // Composure, read by the enemy panel and set by InitValues.
  float composureLevel = 0.0f;
  float maxComposureLevel = 0.0f;

 private:
  engine::Routine RegenerateHealth();
  engine::Routine ResistStun();
  engine::Routine UpdateStatusEffects();
  engine::Routine InjurySequence(InjuryType type, InjuryCallback callback);
  void StartRegeneration();
  void StartComposure();
  void StartStatusRoutine();
  void StopStatusRoutine();
  void ApplyDamageToPlayer(int dmgAmount);
  void SetMaxRegeneration();
  void Kill(FallType fall);
  void EndEffect(StatusEffect& e);
  void DespawnEffects(StatusEffect& e);
  void WriteMovementPenalty();
  void ShowStunGauge(float ratio);
  // The point effects on the player appear at, lowered towards the ground.
  engine::Vec3 EffectPoint() const;
  std::string BodyName() const;

  float health_ = 0.0f;
  float maxHealth_ = 100.0f;
  float _healthChunk = 0.0f;
  float maxRegeneration = 0.0f;
  float _lastDamageTime = 0.0f;
  bool dead_ = false;
  bool isPlayer_ = false;
  bool _stunned = false;
  bool _knockedDown = false;
  bool _runningRegen = false;
  bool _resistingStun = false;
  bool _updatingEffects = false;
  bool _dying = false;
  bool diedThisLife_ = false;
  engine::RoutineHandle regenRoutine_, composureRoutine_, statusRoutine_, injuryRoutine_;

  std::vector<std::shared_ptr<StatusEffect>> statusEffects_;
  std::vector<float> movementPenalties_;

  InjuryType _legInjury = InjuryType::None;
  InjuryType _armInjury = InjuryType::None;
  bool _injuryInProgress = false;
  engine::Vec3 defaultNeckScale_{1.0f}, defaultHeadScale_{1.0f}, defaultUpperArmScale_{1.0f},
      defaultLowerArmScale_{1.0f}, defaultLeftLegScale_{1.0f}, defaultRightLegScale_{1.0f};
};

}  // namespace vorlane
