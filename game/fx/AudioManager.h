#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/Template.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/MeleeImpactType.h"
#include "game/core/GunType.h"
#include "game/enemies/EnemyType.h"
#include "game/fx/AudioSourceType.h"
#include "game/fx/EnemySoundGroup.h"
#include "game/fx/EnemySoundType.h"
#include "game/fx/FootStepSound.h"
#include "game/fx/GroundType.h"
#include "game/fx/HitType.h"
#include "game/fx/ImpactSound.h"
#include "game/fx/ShotSound.h"
#include "game/fx/UISoundType.h"
#include "game/ui/UIPlayerEvent.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine

namespace vorlane {

class SpecializedAudioSource;

// The game's sound service, on the persistent root beside the game manager. Clips are named
// in the scene and looked up in the sound clip table; an unset or unknown clip plays nothing.
// No volume is cached: every start and every resume reads the user volumes, effects at
// master × sound effects and music at master × music.
class AudioManager : public engine::Component {
  VORLANE_COMPONENT(AudioManager)

 public:
  using Clip = const engine::AudioClip*;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  // After each area load: collects the area's typed sources and listens for the settings.
  void Init();
  void GetAudioSources();
  void OnSettingsChanged();

  // --- Mute and pause ---
  // Holds or continues every voice at once (the listener's pause), around area loads.
  void MuteSound(bool doMute);
  // The pause menu: true silences every typed source, false brings the music and the
  // ambience back, and the effects unless an in-game pause still holds them.
  void PauseAllSounds(bool doPause);
  // The in-game pause and the intro: one kind at a time.
  void PauseSounds(AudioSourceType type, bool doPause);
  void PauseAll(bool doPause);
  void PauseSoundType(AudioSourceType type, bool doPause);
  // Whether a kind is held by the pause menu or by its own pause.
  bool IsPaused(AudioSourceType type) const;
  bool muted() const { return muted_; }
  // Whether the last pause operation paused.
  bool paused() const { return _paused; }

  // The user volume a sound of the kind plays at, before its own volume.
  static float UserVolume(AudioSourceType type);

  // --- Pooled 3D one-shots ---
  engine::AudioSource* Play(Clip clip, engine::Vec3 point, float volume = 1.0f, float pitch = 1.0f);
  engine::AudioSource* Play(Clip clip, const engine::Transform& emitter, float volume = 1.0f,
                            float pitch = 1.0f);
  engine::AudioSource* PlayShot(GunType gunType, engine::Vec3 pos);
  engine::AudioSource* PlaySilencedShot(engine::Vec3 pos);
  engine::AudioSource* PlayOutOfAmmo(engine::Vec3 pos);
  engine::AudioSource* PlayReload(GunType gunType, float reloadLength, engine::Vec3 pos);
  engine::AudioSource* PlayShotgunRechamber(engine::Vec3 point, float speed);
  engine::AudioSource* PlayRifleRechamber(engine::Vec3 point, float speed);
  engine::AudioSource* PlaySwingSound(engine::Vec3 point);
  engine::AudioSource* PlayCasingSound(engine::Vec3 point);
  engine::AudioSource* PlayClickSound(engine::Vec3 point);
  engine::AudioSource* PlayHeavyBreathing(engine::Vec3 pos);
  engine::AudioSource* PlayMediumBreathing(engine::Vec3 pos);
  // Sounds after distance × 0.02 s of game time (the sound's travel).
  void PlayBulletHitSound(HitType hitType, engine::Vec3 point, float distance);
  engine::AudioSource* PlayEnemySound(EnemyType enemy, EnemySoundType type, engine::Vec3 pos);
  engine::AudioSource* PlayRandomLayingEnemySound(EnemyType enemy, engine::Vec3 pos);
  engine::AudioSource* PlayWalkStep(GroundType ground, float loudness, engine::Vec3 point);
  engine::AudioSource* PlayRunStep(GroundType ground, engine::Vec3 point);
  // The volume argument is not applied; callers pass 1.
  engine::AudioSource* PlayZombieFootstepSound(engine::Vec3 point, float volume);
  engine::AudioSource* PlayZombieSlowDragSound(engine::Vec3 point);
  engine::AudioSource* PlayZombieFastDragSound(engine::Vec3 point);

  // --- 2D sounds, all on the one flat source (each replaces the last) ---
  engine::AudioSource* Play2D(Clip clip, float volume, float pitch);
  void PlayUISound(UISoundType type);
  void PlayerEventSoundEffect(UIPlayerEvent e);
  void PlayMeleeImpact(MeleeImpactType type);
  void PlayHitSound();
  void PlayShortHitSound();
  void PlayHealSound();
  void PlayDeathSound();
  void PlayDissolve(bool forward);
  void StopSoundEffect();

  // --- Music ---
  // `volume` is the piece's own level (1 for full); the user's master and music volumes are
  // applied on top here, and from the same level again when the music resumes.
  void PlayMusic(Clip clip, float volume, float pitch, bool doLoop);

  // --- Lookups ---
  Clip GetRandomSoundFromArray(const std::vector<std::string>& clips);
  Clip LookupShot(GunType gunType);
  Clip GetShotClip(GunType gunType) { return LookupShot(gunType); }
  Clip GetSilencedShotClip() { return ClipOf(silencedShotSound); }
  Clip GetReloadClip(GunType gType);
  const ImpactSound* GetImpactSound(HitType hit) const;
  Clip GetBulletHitSound(HitType hit);
  const FootStepSound* GetStepSounds(GroundType ground) const;
  const FootStepSound* GetRunSounds(GroundType ground) const;
  Clip GetRandomStepSound(GroundType ground);
  Clip GetFootStepClip(GroundType ground) { return GetRandomStepSound(ground); }
  Clip GetRandomRunSound(GroundType ground);
  Clip GetRunStepClip(GroundType ground) { return GetRandomRunSound(ground); }
  Clip GetZombieFootstepClip() { return GetRandomSoundFromArray(enemyFootstepSounds); }
  const std::vector<std::string>* GetEnemySounds(EnemyType eType, EnemySoundType sType) const;
  Clip GetRandomEnemySound(EnemyType enemy, EnemySoundType type);
  Clip GetRandomLayingEnemySound(EnemyType enemy);
  // The interface clip of a kind, or null for the kinds that have none.
  Clip UISoundClip(UISoundType type);
  // The clip of that name; null for an empty name, null and a log line for an unknown one.
  static Clip ClipOf(const std::string& name);

  // --- Values set on the scene object; clips by name ---
  engine::TemplateRef audioSourcePrefab;
  float bulletImpactVolume = 1.0f, walkFootStepVolume = 0.6f, runFootStepVolume = 1.0f,
        enemySoundVolume = 1.0f;
  std::vector<ShotSound> shotSounds;
  std::string silencedShotSound;
  std::vector<ImpactSound> impacts;
  float meleeImpactVolume = 0.9f;
  std::string lightMeleeImpact, mediumMeleeImpact, heavyMeleeImpact;
  std::vector<FootStepSound> walkSteps, runSteps;
  float hitSoundsVolume = 1.0f, breathingVolume = 0.9f;
  std::string mediumBreathingSound, heavyBreathingSound, playerDeathSound, playerHealSound,
      playerShortHitSound;
  std::vector<std::string> playerHitSounds, enemyFootstepSounds, slowDragSounds, fastDragSounds;
  std::vector<EnemySoundGroup> enemyLayingSoundsRandom, enemySoundsRandom, enemySoundsRage,
      enemySoundsHit, enemySoundsAttack;
  std::vector<std::string> swingSounds;
  std::string outOfAmmoSound, pistolReloadSound, shotgunReloadSound, rifleReloadSound,
      lmgReloadSound, shotgunRechamberSound, rifleRechamberSound;
  std::vector<std::string> casingCollisionSounds;
  float casingCollisionVolume = 0.9f, outOfAmmoVolume = 1.0f, reloadVolume = 1.0f,
        shotVolume = 1.0f, rechamberVolume = 1.0f;
  std::string clickSound;
  float clickVolume = 0.7f;
  std::string defaultButtonPressSound, spendAttributeSound, lootItemSound, shiftItemsSound,
      windowOpenSound, windowCloseSound, inventorySelectSound, inventoryDropSound,
      inventorySwapSound, inventoryEquipSound, gunEquipSound, buySound, sellSound, tradeSound,
      upgradeSound, fullUpgradeSound, confirmSound, hudInteractSound, declineSound, errorSound,
      successSound, onDeathSound, onSpawnSound, introSound, dissolveforwardsSound,
      dissolvebackwardsSound, newCheckPointSound, fastTravelSound;
  engine::Ref<SpecializedAudioSource> _musicSource;
  engine::Ref<engine::AudioSource> fxSource2D;
  bool ZeroVolume = true;

  // Every typed source found by the last GetAudioSources, and the two paused by kind.
  std::vector<engine::Ref<SpecializedAudioSource>> allSources;
  const std::vector<engine::Ref<SpecializedAudioSource>>& sfxList() const { return _sfxList; }
  const std::vector<engine::Ref<SpecializedAudioSource>>& ambienceList() const {
    return _ambienceList;
  }
  int settingsHandlers() const { return static_cast<int>(settingsHandles_.size()); }

 private:
  void BuildTables();
  float Range(float lo, float hi);
  engine::Routine DespawnAfter(engine::Ref<engine::Transform> obj, unsigned generation, float wait);
  engine::Routine DelayedHit(Clip clip, engine::Vec3 point, float wait);
  void Resume(SpecializedAudioSource& s, AudioSourceType volumeKind);
  void Halt(SpecializedAudioSource& s);

  bool _paused = false;
  // Why each kind is silent: the pause menu holds them all, the in-game pause and the intro
  // hold one kind each. Kept apart so that leaving the menu can't undo the other.
  bool menuPaused_ = false;
  std::array<bool, 3> kindPaused_{};
  bool muted_ = false;
  std::vector<engine::Ref<SpecializedAudioSource>> _sfxList, _ambienceList;
  std::vector<int> settingsHandles_;

  std::map<GunType, std::string> shotDict;
  std::string defaultShotSound;
  std::map<HitType, ImpactSound> hitDict;
  std::map<GroundType, FootStepSound> walkDict, runDict;
  std::map<EnemyType, std::vector<std::string>> enemyRageDict, enemyLayingRandomDict,
      enemyRandomDict, enemyHitDict, enemyAttackDict;
  // Counts each pooled object's plays, so a despawn timer only returns its own sound.
  std::map<std::uint64_t, unsigned> plays_;
};

}  // namespace vorlane
