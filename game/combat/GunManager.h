#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/Template.h"
#include "engine/physics/RaycastHit.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/GunKickParams.h"
#include "game/combat/HitEffectInfo.h"
#include "game/combat/StatusEffect.h"
#include "game/core/AmmoType.h"
#include "game/core/GunType.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace vorlane {

class GunParticles;
class Health;
class ITargetable;
class LaserScope;
class PlayerData;
class PlayerMotion;

// The player's gun, on the player hub's object: set up from the stat sheet at every equip,
// it keeps the clip, gates the trigger by the fire rate, reloads, raises the arms, plays the
// gun's sounds and resolves every shot at once by ray casts. The player controller drives it
// once per physics step.
class GunManager : public engine::Component {
  VORLANE_COMPONENT(GunManager)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;

  // --- Set-up ---
  void InitPlayer(engine::Transform* player);
  void InitGun();
  void InitClip();
  void UpdateAmmoDisplay();

  // --- The controller's physics step ---
  // Advances a reload and raises or lowers the arms; returns the arm weight (0 while reloading).
  float UpdateArms(float aimAmount, bool isFacing);
  void OnStartFire();
  void OnStopFire() { fire_ = false; }
  // One trigger pull; true when a shot left the barrel.
  bool PullTrigger(bool headShot, ITargetable* target);
  bool PullTrigger() { return PullTrigger(false, nullptr); }

  // --- Reloading ---
  void OnReload() { OnReload(false); }
  void OnReload(bool showBarrelSmoke);

  // --- Shots (resolved here, at once) ---
  void FireGun(bool headShot, ITargetable* target);
  void FireShotgunRaycast();
  // Rolls, builds and hands the hit record to the body; returns the critical roll.
  bool ApplyDamageToTarget(Health& targetHealth, bool headShot, engine::Vec3 force);
  // The rolls and the hit record of one hit, before it is handed over.
  HitEffectInfoPtr BuildHitRecord(bool headShot, engine::Vec3 force);
  // The critical and damage roll; the damage is left in damageDone.
  bool CalculateDamage(bool headShot);
  void SpawnCollisionParticles(engine::Transform& t, engine::Vec3 point, engine::Vec3 normal,
                               bool crit, bool spawnDecal, float shotDistance);
  // The spread growth of the shot burstCount of a burst.
  static float BurstFactor(int burstCount, int efficientBurst, float spreadCoefficient);

  // --- Read-outs and hub calls ---
  engine::Vec3 kickRotation() const;
  void SetTargeted(bool value);
  void OnPause();
  void OnUnpause() {}
  void OnDeath();
  engine::Transform* GetGunTransform() const;
  int currentClip() const { return currentRounds_; }
  void ResetClip();
  void showLaser(bool doShow);

  GunType gunType() const { return gunType_; }
  AmmoType ammoType() const { return ammoType_; }
  bool canFire() const { return canFire_; }
  bool isShotgun() const { return isShotgun_; }
  bool singleBulletReloading() const { return singleBulletReloading_; }
  bool isSilenced() const { return isSilenced_; }
  bool initialized() const { return initialized_; }
  bool isAiming() const { return isAiming_; }
  bool firing() const { return fire_; }
  int burstCount() const { return burstCount_; }
  float armPosition() const { return armPosition_; }
  float reloadTimer() const { return reloadTimer_; }
  float bulletDelay() const { return bulletDelay_; }
  float spreadCoefficient() const { return spreadCoefficient_; }
  float baseAccuracyPenalty() const { return baseAccuracyPenalty_; }
  int efficientBurst() const { return efficientBurst_; }
  float damageDone() const { return damageDone_; }
  engine::Quat gunRotation() const { return gunRotation_; }
  GunParticles* flash() const { return flash_.Get(); }
  GunParticles* muzzleSmoke() const { return muzzleSmoke_.Get(); }
  engine::Transform* spawnPoint() const { return spawnPoint_.Get(); }
  LaserScope* laserObject() const { return laserObject_.Get(); }
  const std::vector<StatusEffect>& statusEffects() const { return statusEffects_; }

  // --- Editor values ---
  engine::Ref<engine::AudioSource> audioSource;
  std::uint32_t layerMask = 0;
  std::uint32_t wallsLayerMask = 0;
  int obstaclesNoDecalsLayer = -1;
  engine::Ref<engine::Transform> playerHandsNode;
  engine::Vec3 pistolNodeOffset{0.0f}, smgNodeOffset{0.0f}, rifleNodeOffset{0.0f},
      lmgNodeOffset{0.0f}, shotgunNodeOffset{0.0f};
  GunKickParams pistolKick, smgKick, rifleKick, lmgKick, shotgunKick;
  engine::TemplateRef pistolProjectile, rifleProjectile;
  engine::TemplateRef smallMuzzleFlash, mediumMuzzleFlash, largeMuzzleFlash, shotgunMuzzleFlash;
  engine::TemplateRef barrelSmoke;
  bool autoReload = true;
  bool unlimited = true;
  bool unlimitedWithNoReload = false;
  bool reloading = false;
  // The gun model in hand.
  engine::Ref<engine::GameObject> gunObject;

  // A non-shotgun bullet reaches this far; rays start this far behind the muzzle.
  static constexpr float BULLET_RANGE = 15.0f;
  static constexpr float RAY_BACK_OFF = 0.2f;

 private:
  // How far behind the muzzle a shot's ray starts: at least RAY_BACK_OFF, and back to the
  // player's own axis, so that a body the muzzle is already inside (point blank) is struck.
  float ShotBackOff(engine::Vec3 muzzle, engine::Vec3 dir) const;
  void Reload(bool showBarrelSmoke);
  void FinishReload();
  void EndRunningReload();
  void PlayShotSound();
  void PlayEmptySound();
  void PlayReloadSound();
  void ResetCanFire() { canFire_ = true; }
  // Spawns an effect template on the muzzle node and takes its particle group.
  GunParticles* SpawnOnMuzzle(const engine::TemplateRef& t, engine::Transform& muzzle);
  void DespawnEffects();
  void SetTracerDistance(engine::Transform* tracer, float distance);
  engine::Transform* SpawnTracer(engine::Vec3 position, engine::Quat rotation);
  engine::Vec3 AimDirection() const;
  engine::Routine SmokeBarrel(float reloadTime);
  engine::Routine DelayedReloadSound(float delay);
  engine::Routine DelayedReload(float delay);

  PlayerData* pd() const;
  PlayerMotion* motion() const;

  GunType gunType_ = GunType::None;
  AmmoType ammoType_ = AmmoType::Pistol;
  bool isShotgun_ = false;
  bool singleBulletReloading_ = false;
  bool isSilenced_ = false;
  float bulletDelay_ = 0.0f;
  float armSpeed_ = 0.0f;
  float spreadCoefficient_ = 0.0f;
  float baseAccuracyPenalty_ = 1.75f;
  int efficientBurst_ = 1;
  std::vector<StatusEffect> statusEffects_;
  float critForceMultiplier_ = 0.0f;
  engine::Vec3 gunNode_{0.0f};
  engine::TemplateRef tracer_;

  int currentRounds_ = 0;
  int burstCount_ = 0;
  bool fire_ = false;
  float lastFireTime_ = -1.0f;
  bool canFire_ = true;
  float reloadTimer_ = 0.0f;
  float armPosition_ = 0.0f;
  bool isAiming_ = false;
  engine::Quat gunRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float damageDone_ = 0.0f;
  engine::RaycastHit bulletHitInfo_;
  engine::Ref<engine::ParticleSystem> bulletCasingEmitter_;
  engine::Ref<LaserScope> laserObject_;
  engine::Ref<engine::Transform> spawnPoint_;
  engine::Ref<GunParticles> flash_;
  engine::Ref<GunParticles> muzzleSmoke_;
  bool initialized_ = false;
};

}  // namespace vorlane
