/*
 * Plays the game's sounds by three routes: one-shots at a point in the world on pooled objects,
 * flat sounds on one shared source, and music on a source of its own. Awake turns the scene's rows
 * into maps, which the lookups by gun, material, ground or enemy need before they can find a clip.
 * A lookup that finds nothing gives null, and the play methods take null as silence.
 * GetAudioSources gathers the area's sources into the lists the pause methods walk. Those methods
 * share a menu flag and one flag per kind, and PauseSoundType starts nothing while the menu flag
 * is set.
 */
#include "game/fx/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AudioManager)

void AudioManager::Read(engine::Fields& f) {
  // The quoted names are the keys of the scene data, so a key has to stay as it is even if its
  // member is renamed. The two live objects, the music source and the flat source, are bound with
  // ref; the rest are plain values, with clips given as names.
  f.field("audioSourcePrefab", audioSourcePrefab)
      .field("bulletImpactVolume", bulletImpactVolume)
      .field("walkFootStepVolume", walkFootStepVolume)
      .field("runFootStepVolume", runFootStepVolume)
      .field("enemySoundVolume", enemySoundVolume)
      .field("shotSounds", shotSounds)
      .field("silencedShotSound", silencedShotSound)
      .field("impacts", impacts)
      .field("meleeImpactVolume", meleeImpactVolume)
      .field("lightMeleeImpact", lightMeleeImpact)
      .field("mediumMeleeImpact", mediumMeleeImpact)
      .field("heavyMeleeImpact", heavyMeleeImpact)
      .field("walkSteps", walkSteps)
      .field("runSteps", runSteps)
      .field("hitSoundsVolume", hitSoundsVolume)
      .field("breathingVolume", breathingVolume)
      .field("mediumBreathingSound", mediumBreathingSound)
      .field("heavyBreathingSound", heavyBreathingSound)
      .field("playerDeathSound", playerDeathSound)
      .field("playerHealSound", playerHealSound)
      .field("playerShortHitSound", playerShortHitSound)
      .field("playerHitSounds", playerHitSounds)
      .field("enemyFootstepSounds", enemyFootstepSounds)
      .field("slowDragSounds", slowDragSounds)
      .field("fastDragSounds", fastDragSounds)
      .field("enemyLayingSoundsRandom", enemyLayingSoundsRandom)
      .field("enemySoundsRandom", enemySoundsRandom)
      .field("enemySoundsRage", enemySoundsRage)
      .field("enemySoundsHit", enemySoundsHit)
      .field("enemySoundsAttack", enemySoundsAttack)
      .field("swingSounds", swingSounds)
      .field("outOfAmmoSound", outOfAmmoSound)
      .field("pistolReloadSound", pistolReloadSound)
      .field("shotgunReloadSound", shotgunReloadSound)
      .field("rifleReloadSound", rifleReloadSound)
      .field("lmgReloadSound", lmgReloadSound)
      .field("shotgunRechamberSound", shotgunRechamberSound)
      .field("rifleRechamberSound", rifleRechamberSound)
      .field("casingCollisionSounds", casingCollisionSounds)
      .field("casingCollisionVolume", casingCollisionVolume)
      .field("outOfAmmoVolume", outOfAmmoVolume)
      .field("reloadVolume", reloadVolume)
      .field("shotVolume", shotVolume)
      .field("rechamberVolume", rechamberVolume)
      .field("clickSound", clickSound)
      .field("clickVolume", clickVolume)
      .field("defaultButtonPressSound", defaultButtonPressSound)
      .field("spendAttributeSound", spendAttributeSound)
      .field("lootItemSound", lootItemSound)
      .field("shiftItemsSound", shiftItemsSound)
      .field("windowOpenSound", windowOpenSound)
      .field("windowCloseSound", windowCloseSound)
      .field("inventorySelectSound", inventorySelectSound)
      .field("inventoryDropSound", inventoryDropSound)
      .field("inventorySwapSound", inventorySwapSound)
      .field("inventoryEquipSound", inventoryEquipSound)
      .field("gunEquipSound", gunEquipSound)
      .field("buySound", buySound)
      .field("sellSound", sellSound)
      .field("tradeSound", tradeSound)
      .field("upgradeSound", upgradeSound)
      .field("fullUpgradeSound", fullUpgradeSound)
      .field("confirmSound", confirmSound)
      .field("hudInteractSound", hudInteractSound)
      .field("declineSound", declineSound)
      .field("errorSound", errorSound)
      .field("successSound", successSound)
      .field("onDeathSound", onDeathSound)
      .field("onSpawnSound", onSpawnSound)
      .field("introSound", introSound)
      .field("dissolveforwardsSound", dissolveforwardsSound)
      .field("dissolvebackwardsSound", dissolvebackwardsSound)
      .field("newCheckPointSound", newCheckPointSound)
      .field("fastTravelSound", fastTravelSound)
      .ref("_musicSource", _musicSource)
      .ref("fxSource2D", fxSource2D)
      .field("ZeroVolume", ZeroVolume);
}

// ---------------------------------------------------------------------------------------------
// Tables

namespace {

// Turns a list of scene rows into a map, with keyOf and valueOf choosing what is stored for each
// row. Since emplace doesn't overwrite, the first row of a key wins: with rows A, B, A the map
// holds the first A and B, and the third row is only logged. The map is cleared first, so building
// again drops old rows.
template <typename Row, typename Key, typename Value, typename KeyOf, typename ValueOf>
void Enter(engine::Log& log, const char* list, const std::vector<Row>& rows,
           std::map<Key, Value>& dict, KeyOf keyOf, ValueOf valueOf) {
  dict.clear();
  for (const Row& row : rows) {
    // A key stands once; a second row of it is a mistake in the scene and is left out.
    if (!dict.emplace(keyOf(row), valueOf(row)).second) {
      log.Warningf("[Warning] AudioManager.{}: a second row for {} is ignored", list,
                   engine::EnumToString(keyOf(row)));
    }
  }
}

}  // namespace

// Copies the scene's row lists into the lookup maps. A later change to a list such as shotSounds
// has no effect on lookups until this runs again. Running it again also invalidates the row
// pointers that GetImpactSound, GetStepSounds, GetRunSounds and GetEnemySounds hand out, because
// they point into these maps.
void AudioManager::BuildTables() {
  engine::Log& log = world().log();
  defaultShotSound.clear();
  if (shotSounds.empty()) {
    log.Warning(
        "[Warning] AudioManager: no shot sounds, so guns without a row of their own are silent");
  } else {
    // The fallback is simply the first row, whatever its gun type, so the order of shotSounds in
    // the scene matters.
    defaultShotSound = shotSounds.front().sound;
  }
  Enter(
      log, "shotSounds", shotSounds, shotDict, [](const ShotSound& r) { return r.gunType; },
      [](const ShotSound& r) { return r.sound; });
  Enter(
      log, "impacts", impacts, hitDict, [](const ImpactSound& r) { return r.materialType; },
      [](const ImpactSound& r) { return r; });
  // Both step tables share these two lambdas, and the enemy tables below share their own pair.
  // Steps keep the whole row, while enemy groups keep just their list of clip names.
  auto ground = [](const FootStepSound& r) { return r.groundType; };
  auto self = [](const FootStepSound& r) { return r; };
  Enter(log, "walkSteps", walkSteps, walkDict, ground, self);
  Enter(log, "runSteps", runSteps, runDict, ground, self);
  auto kind = [](const EnemySoundGroup& r) { return r.enemyType; };
  auto sounds = [](const EnemySoundGroup& r) { return r.sounds; };
  Enter(log, "enemySoundsRage", enemySoundsRage, enemyRageDict, kind, sounds);
  Enter(log, "enemyLayingSoundsRandom", enemyLayingSoundsRandom, enemyLayingRandomDict, kind,
        sounds);
  Enter(log, "enemySoundsRandom", enemySoundsRandom, enemyRandomDict, kind, sounds);
  Enter(log, "enemySoundsHit", enemySoundsHit, enemyHitDict, kind, sounds);
  Enter(log, "enemySoundsAttack", enemySoundsAttack, enemyAttackDict, kind, sounds);
}

void AudioManager::Awake() {
  // The maps are filled from the scene fields, so those have to be read before this point.
  BuildTables();
}

void AudioManager::OnDestroy() {
  UIManager* u = Manager::ui();
  if (!u || settingsHandles_.empty()) return;
  u->OnSettingsExit.Remove(settingsHandles_.back());
  settingsHandles_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Area sources and settings

void AudioManager::Init() {
  GetAudioSources();
  if (UIManager* u = Manager::ui()) {
    settingsHandles_.push_back(u->OnSettingsExit.Add([this] { OnSettingsChanged(); }));
  }
}

// Rebuilds the source lists from scratch, so sources of the previous area drop out. The lists are
// a snapshot: a source created later isn't reached by the pause methods until the next call.
void AudioManager::GetAudioSources() {
  allSources.clear();
  _sfxList.clear();
  _ambienceList.clear();
  for (SpecializedAudioSource* s : world().FindObjectsOfType<SpecializedAudioSource>(false)) {
    allSources.emplace_back(s);
    // A disabled source stays in allSources but joins neither list by kind. The test is made once,
    // here, so enabling the source later doesn't add it to a list.
    if (!s->enabled()) continue;
    // Music sources go into neither list, because PauseSoundType reaches music through
    // _musicSource.
    if (s->type == AudioSourceType::SoundEffect) _sfxList.emplace_back(s);
    if (s->type == AudioSourceType::Ambience) _ambienceList.emplace_back(s);
  }
}

void AudioManager::OnSettingsChanged() {
  world().log().Info("SETTINGS LEFT!!!!!!!");
}

// Ambience has no setting of its own and follows the sound effects volume. With master 0.5, music
// 0.6 and effects 0.8, music gets 0.3 and the other kinds get 0.4.
float AudioManager::UserVolume(AudioSourceType type) {
  return Settings::masterVolume() *
         (type == AudioSourceType::Music ? Settings::musicVolume() : Settings::soundFxVolume());
}

// ---------------------------------------------------------------------------------------------
// Mute and pause

void AudioManager::MuteSound(bool doMute) {
  // The mute is kept apart from the pause flags: IsPaused doesn't report it, and lifting it leaves
  // a kind's own pause in place.
  muted_ = doMute;
  engine::AudioListener::SetPause(doMute);
}

bool AudioManager::IsPaused(AudioSourceType type) const {
  // Either reason is enough. The kind is used as an index into a three-element array, so a new
  // kind with a higher value needs a larger array.
  return menuPaused_ || kindPaused_[static_cast<size_t>(type)];
}

// Undoes Halt. The volume is worked out anew from the current settings and the source's own level,
// so a setting changed during the pause is heard at once. The caller passes the volume kind
// separately, which is how ambience comes to use the effects volume.
void AudioManager::Resume(SpecializedAudioSource& s, AudioSourceType volumeKind) {
  engine::AudioSource* src = s.audioSource();
  if (!src) return;
  src->SetVolume(UserVolume(volumeKind) * s.defaultVolume);
  // In this mode Halt only lowered the volume and the voice kept running, so restoring the volume
  // is enough. Calling Play here could start the clip over.
  if (ZeroVolume) return;
  if (src->paused()) {
    src->UnPause();
  } else {
    src->Play();
  }
}

// Silences a source in one of two ways. With ZeroVolume set it keeps running unheard, so it comes
// back further along in its clip; otherwise it is paused and continues from where it stopped.
void AudioManager::Halt(SpecializedAudioSource& s) {
  engine::AudioSource* src = s.audioSource();
  if (!src) return;
  if (ZeroVolume) {
    src->SetVolume(0.0f);
  } else {
    src->Pause();
  }
}

void AudioManager::PauseAllSounds(bool doPause) {
  if (doPause) {
    // A repeated request changes nothing, so opening the menu twice still needs just one close.
    if (menuPaused_) return;
    PauseAll(true);
    menuPaused_ = true;
    return;
  }
  if (!menuPaused_) return;
  // The flag has to be cleared before the calls below, since PauseSoundType won't resume anything
  // while it is set. Music and ambience are released outright, which clears their own flags too;
  // effects are first checked against theirs.
  menuPaused_ = false;
  PauseSoundType(AudioSourceType::Music, false);
  PauseSoundType(AudioSourceType::Ambience, false);
  // Scene effects come back with the menu too, unless a window's pause still holds them.
  if (!kindPaused_[static_cast<size_t>(AudioSourceType::SoundEffect)])
    PauseSoundType(AudioSourceType::SoundEffect, false);
}

void AudioManager::PauseSounds(AudioSourceType type, bool doPause) {
  PauseSoundType(type, doPause);
}

// Walks all the sources of the last scan without touching the flags by kind, so what the menu does
// here doesn't overwrite a pause set for one kind.
void AudioManager::PauseAll(bool doPause) {
  for (const engine::Ref<SpecializedAudioSource>& s : allSources) {
    // The reference is tested first because a source may have been destroyed since the scan.
    if (!s || !s->on()) continue;
    engine::AudioSource* src = s->audioSource();
    // The flat source is passed over, so interface sounds can still be heard while the rest is
    // held.
    if (!src || src == fxSource2D.Get()) continue;
    if (doPause) {
      Halt(*s);
    } else {
      Resume(*s, s->type == AudioSourceType::Music ? AudioSourceType::Music
                                                   : AudioSourceType::SoundEffect);
    }
  }
  _paused = doPause;
}

// Records the pause of one kind and applies it if the menu allows. Suppose effects are paused, the
// menu opens, and effects are then released: their flag becomes false but nothing starts. When the
// menu closes, PauseAllSounds finds the flag false and resumes them.
void AudioManager::PauseSoundType(AudioSourceType type, bool doPause) {
  if (type == AudioSourceType::Music) {
    // Without a music source the request is dropped whole, and neither the flag nor _paused
    // changes.
    if (!_musicSource) return;
    kindPaused_[static_cast<size_t>(type)] = doPause;
    if (doPause) {
      Halt(*_musicSource);
    } else if (!menuPaused_) {
      Resume(*_musicSource, AudioSourceType::Music);
    }
    _paused = doPause;
    return;
  }
  kindPaused_[static_cast<size_t>(type)] = doPause;
  // Kinds other than music and sound effects use the ambience list.
  const auto& list = type == AudioSourceType::SoundEffect ? _sfxList : _ambienceList;
  // A pause is applied even with the menu open, but a resume has to wait for it to close.
  if (doPause || !menuPaused_) {
    for (const engine::Ref<SpecializedAudioSource>& s : list) {
      if (!s || !s->on() || !s->gameObject().activeInHierarchy()) continue;
      if (doPause) {
        Halt(*s);
      } else {
        Resume(*s, AudioSourceType::SoundEffect);
      }
    }
  }
  // This notes the last request, not what can be heard: it may be false while the menu still holds
  // the kind. IsPaused answers that question.
  _paused = doPause;
}

// ---------------------------------------------------------------------------------------------
// Pooled one-shots

AudioManager::Clip AudioManager::ClipOf(const std::string& name) {
  if (name.empty()) return nullptr;
  return engine::AudioClip::Find(name);
}

float AudioManager::Range(float lo, float hi) {
  return world().random().Range(lo, hi);
}

engine::AudioSource* AudioManager::Play(Clip clip, engine::Vec3 point, float volume, float pitch) {
  if (!clip) return nullptr;
  const engine::Template* t = audioSourcePrefab.Get();
  if (!t) return nullptr;
  engine::Transform* obj = Manager::Spawn(*t, point, engine::kIdentity);
  if (!obj) return nullptr;
  engine::AudioSource* src = obj->gameObject().GetComponent<engine::AudioSource>();
  if (!src) {
    world().log().Errorf("The one-shot template \"{}\" carries no audio source", t->name());
    // The object has already left the pool, so it must be handed back before giving up.
    Manager::Despawn(obj);
    return nullptr;
  }
  obj->gameObject().SetName("Audio: ", clip->name());
  src->SetClip(clip);
  src->SetVolume(UserVolume(AudioSourceType::SoundEffect) * volume);
  src->SetPitch(pitch);
  src->Play();
  // Numbers this use of the object. A new id starts at 0, so its first play is 1, and the timer
  // below remembers that number.
  const unsigned generation = ++plays_[obj->gameObject().GetInstanceID()];
  // Pitch changes how long a clip lasts: 2 s at pitch 0.8 takes 2.5 s, so the wait is 2.51 s with
  // the small margin. A pitch of zero or less would give no usable quotient, so the clip's plain
  // length is used.
  const float wait = (pitch > 0.0f ? 1.0f / pitch : 1.0f) * clip->length() + 0.01f;
  StartRoutine(DespawnAfter(engine::Ref<engine::Transform>(obj), generation, wait));
  return src;
}

engine::AudioSource* AudioManager::Play(Clip clip, const engine::Transform& emitter, float volume,
                                        float pitch) {
  return Play(clip, emitter.position(), volume, pitch);
}

// The parameters are taken by value because the routine outlives the call that starts it, and a
// reference to a local of Play would dangle after the wait.
engine::Routine AudioManager::DespawnAfter(engine::Ref<engine::Transform> obj, unsigned generation,
                                           float wait) {
  co_await engine::WaitForSeconds{wait};
  // The object may have been destroyed during the wait, or be inactive because it was already
  // returned.
  if (!obj || !obj->gameObject().activeInHierarchy()) co_return;
  // The pool may have taken the object back and handed it out for a newer sound meanwhile.
  if (plays_[obj->gameObject().GetInstanceID()] != generation) co_return;
  Manager::Despawn(obj.Get());
}

engine::AudioSource* AudioManager::PlayShot(GunType gunType, engine::Vec3 pos) {
  return Play(LookupShot(gunType), pos, shotVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlaySilencedShot(engine::Vec3 pos) {
  return Play(ClipOf(silencedShotSound), pos, shotVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayOutOfAmmo(engine::Vec3 pos) {
  return Play(ClipOf(outOfAmmoSound), pos, outOfAmmoVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayReload(GunType gunType, float reloadLength,
                                              engine::Vec3 pos) {
  Clip clip = GetReloadClip(gunType);
  // A length of zero or less can't be divided by, so such a reload is silent.
  if (!clip || reloadLength <= 0.0f) return nullptr;
  // The pitch fits the clip to the reload: a 2 s clip for a 1.6 s reload plays at 1.25 and ends
  // after 1.6 s.
  return Play(clip, pos, reloadVolume, clip->length() / reloadLength);
}
engine::AudioSource* AudioManager::PlayShotgunRechamber(engine::Vec3 point, float speed) {
  // The speed is used as the pitch, so at 2 the clip lasts half as long and sounds higher.
  return Play(ClipOf(shotgunRechamberSound), point, rechamberVolume, speed);
}
engine::AudioSource* AudioManager::PlayRifleRechamber(engine::Vec3 point, float speed) {
  return Play(ClipOf(rifleRechamberSound), point, rechamberVolume, speed);
}
engine::AudioSource* AudioManager::PlaySwingSound(engine::Vec3 point) {
  return Play(GetRandomSoundFromArray(swingSounds), point, 1.0f, 1.0f);
}
engine::AudioSource* AudioManager::PlayCasingSound(engine::Vec3 point) {
  return Play(GetRandomSoundFromArray(casingCollisionSounds), point, casingCollisionVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayClickSound(engine::Vec3 point) {
  return Play(ClipOf(clickSound), point, clickVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayHeavyBreathing(engine::Vec3 pos) {
  return Play(ClipOf(heavyBreathingSound), pos, breathingVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayMediumBreathing(engine::Vec3 pos) {
  return Play(ClipOf(mediumBreathingSound), pos, breathingVolume, 1.0f);
}

void AudioManager::PlayBulletHitSound(HitType hitType, engine::Vec3 point, float distance) {
  // The clip is picked at the moment of the hit, not on arrival, so a material without sounds
  // starts no routine. A hit 50 units away is heard after 1 s.
  Clip clip = GetBulletHitSound(hitType);
  if (!clip) return;
  StartRoutine(DelayedHit(clip, point, distance * 0.02f));
}

engine::Routine AudioManager::DelayedHit(Clip clip, engine::Vec3 point, float wait) {
  co_await engine::WaitForSeconds{wait};
  Play(clip, point, bulletImpactVolume, 1.0f);
}

engine::AudioSource* AudioManager::PlayEnemySound(EnemyType enemy, EnemySoundType type,
                                                  engine::Vec3 pos) {
  Clip clip = GetRandomEnemySound(enemy, type);
  // Testing the clip before calling Range means a missing sound uses up no random number for its
  // volume. The step, drag, melee and player hit methods keep the same order.
  if (!clip) return nullptr;
  return Play(clip, pos, enemySoundVolume * Range(0.85f, 1.0f), 1.0f);
}
engine::AudioSource* AudioManager::PlayRandomLayingEnemySound(EnemyType enemy, engine::Vec3 pos) {
  Clip clip = GetRandomLayingEnemySound(enemy);
  if (!clip) return nullptr;
  return Play(clip, pos, enemySoundVolume * Range(0.9f, 1.0f), 1.0f);
}
engine::AudioSource* AudioManager::PlayWalkStep(GroundType ground, float loudness,
                                                engine::Vec3 point) {
  Clip clip = GetRandomStepSound(ground);
  if (!clip) return nullptr;
  // Loudness scales the step's base volume: 0.5 on a base of 0.6 gives 0.3, before the user's
  // volume. The random pitch keeps repeated steps from sounding alike.
  return Play(clip, point, walkFootStepVolume * loudness, Range(0.8f, 1.0f));
}
engine::AudioSource* AudioManager::PlayRunStep(GroundType ground, engine::Vec3 point) {
  Clip clip = GetRandomRunSound(ground);
  if (!clip) return nullptr;
  return Play(clip, point, runFootStepVolume, Range(0.8f, 0.85f));
}
engine::AudioSource* AudioManager::PlayZombieFootstepSound(engine::Vec3 point, float /*volume*/) {
  return Play(GetRandomSoundFromArray(enemyFootstepSounds), point, walkFootStepVolume, 1.0f);
}
engine::AudioSource* AudioManager::PlayZombieSlowDragSound(engine::Vec3 point) {
  Clip clip = GetRandomSoundFromArray(slowDragSounds);
  if (!clip) return nullptr;
  return Play(clip, point, 1.0f, Range(0.85f, 1.0f));
}
engine::AudioSource* AudioManager::PlayZombieFastDragSound(engine::Vec3 point) {
  Clip clip = GetRandomSoundFromArray(fastDragSounds);
  if (!clip) return nullptr;
  return Play(clip, point, 1.0f, Range(0.85f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// 2D sounds and music

engine::AudioSource* AudioManager::Play2D(Clip clip, float volume, float pitch) {
  // There is just one flat source, so a new sound takes over its clip, volume and pitch and cuts
  // off the one before.
  if (!clip || !fxSource2D) return nullptr;
  fxSource2D->SetClip(clip);
  fxSource2D->SetVolume(UserVolume(AudioSourceType::SoundEffect) * volume);
  fxSource2D->SetPitch(pitch);
  fxSource2D->Play();
  return fxSource2D.Get();
}

AudioManager::Clip AudioManager::UISoundClip(UISoundType type) {
  // The switch only picks which name applies, and the lookup is done once at the end. A kind
  // without a case gives null, so a new interface sound needs a case here as well as its field.
  const std::string* field = nullptr;
  switch (type) {
    case UISoundType::ButtonPress:
      field = &defaultButtonPressSound;
      break;
    case UISoundType::InventorySelect:
      field = &inventorySelectSound;
      break;
    case UISoundType::InventorySwap:
      field = &inventorySwapSound;
      break;
    case UISoundType::InventoryDrop:
      field = &inventoryDropSound;
      break;
    case UISoundType::InventoryEquip:
      field = &inventoryEquipSound;
      break;
    case UISoundType::GunEquip:
      field = &gunEquipSound;
      break;
    case UISoundType::SpendAttribute:
      field = &spendAttributeSound;
      break;
    case UISoundType::Buy:
      field = &buySound;
      break;
    case UISoundType::Sell:
      field = &sellSound;
      break;
    case UISoundType::TradeItem:
      field = &tradeSound;
      break;
    case UISoundType::UpgradeGun:
      field = &upgradeSound;
      break;
    case UISoundType::UpgradeGunFull:
      field = &fullUpgradeSound;
      break;
    case UISoundType::LootItem:
      field = &lootItemSound;
      break;
    case UISoundType::ShiftItems:
      field = &shiftItemsSound;
      break;
    case UISoundType::Confirm:
      field = &confirmSound;
      break;
    case UISoundType::Decline:
      field = &declineSound;
      break;
    case UISoundType::Error:
      field = &errorSound;
      break;
    case UISoundType::Success:
      field = &successSound;
      break;
    case UISoundType::HUDInteract:
      field = &hudInteractSound;
      break;
    case UISoundType::WindowOpen:
      field = &windowOpenSound;
      break;
    case UISoundType::WindowClose:
      field = &windowCloseSound;
      break;
    case UISoundType::Start:
      field = &introSound;
      break;
    case UISoundType::OnDeath:
      field = &onDeathSound;
      break;
    case UISoundType::OnSpawn:
      field = &onSpawnSound;
      break;
    case UISoundType::NewCheckPoint:
      field = &newCheckPointSound;
      break;
    case UISoundType::FastTravel:
      field = &fastTravelSound;
      break;
    default:
      return nullptr;
  }
  return ClipOf(*field);
}

void AudioManager::PlayUISound(UISoundType type) {
  if (Clip clip = UISoundClip(type)) Play2D(clip, 1.0f, 1.0f);
}

void AudioManager::PlayerEventSoundEffect(UIPlayerEvent e) {
  // Other player events make no sound here.
  if (e == UIPlayerEvent::CantRemoveEquipment) Play2D(ClipOf(errorSound), 1.0f, 1.0f);
}

void AudioManager::PlayMeleeImpact(MeleeImpactType type) {
  // Heavy is the fallback for values other than medium and light.
  const std::string& name = type == MeleeImpactType::Medium  ? mediumMeleeImpact
                            : type == MeleeImpactType::Light ? lightMeleeImpact
                                                             : heavyMeleeImpact;
  Clip clip = ClipOf(name);
  if (!clip) return;
  Play2D(clip, meleeImpactVolume, Range(0.8f, 1.0f));
}

void AudioManager::PlayHitSound() {
  Clip clip = GetRandomSoundFromArray(playerHitSounds);
  if (clip) Play2D(clip, hitSoundsVolume, Range(0.9f, 1.0f));
}

void AudioManager::PlayShortHitSound() {
  Clip clip = ClipOf(playerShortHitSound);
  if (clip) Play2D(clip, hitSoundsVolume, Range(0.9f, 1.0f));
}

void AudioManager::PlayHealSound() {
  Play2D(ClipOf(playerHealSound), 1.0f, 1.0f);
}

void AudioManager::PlayDeathSound() {
  Play2D(ClipOf(playerDeathSound), hitSoundsVolume, 1.0f);
}

void AudioManager::PlayDissolve(bool forward) {
  Clip clip = ClipOf(forward ? dissolveforwardsSound : dissolvebackwardsSound);
  if (!clip || !fxSource2D) return;
  fxSource2D->SetClip(clip);
  world().log().Info("play dissolve");
  fxSource2D->Play();
}

void AudioManager::StopSoundEffect() {
  if (fxSource2D) fxSource2D->Stop();
}

// Starts a piece on the music source, replacing the one before. Nothing changes if the clip or the
// source is missing, so the current music plays on.
void AudioManager::PlayMusic(Clip clip, float volume, float pitch, bool doLoop) {
  if (!clip || !_musicSource) return;
  engine::AudioSource* src = _musicSource->audioSource();
  if (!src) return;
  src->SetClip(clip);
  // `volume` is the piece's own level; the user's master and music volumes are applied here
  // and again on every resume, from the same level.
  _musicSource->defaultVolume = volume;
  src->SetVolume(UserVolume(AudioSourceType::Music) * volume);
  src->SetPitch(pitch);
  src->SetLoop(doLoop);
  _musicSource->SetOn(true);
  src->Play();
}

// ---------------------------------------------------------------------------------------------
// Lookups

AudioManager::Clip AudioManager::GetRandomSoundFromArray(const std::vector<std::string>& clips) {
  if (clips.empty()) return nullptr;
  // The upper bound has to be exclusive for the index to stay in range: three clips give 0, 1 or
  // 2. The empty list is turned away first because it has no valid index.
  const int i = world().random().Range(0, static_cast<int>(clips.size()));
  return ClipOf(clips[static_cast<size_t>(i)]);
}

AudioManager::Clip AudioManager::LookupShot(GunType gunType) {
  auto it = shotDict.find(gunType);
  // The default stands in only for a missing row. A gun whose row has an empty name stays silent.
  return ClipOf(it != shotDict.end() ? it->second : defaultShotSound);
}

// Guns share reload clips by group, so a pistol and an SMG sound alike, as do a sniper and an
// automatic rifle. Types not listed give null, and PlayReload then plays nothing.
AudioManager::Clip AudioManager::GetReloadClip(GunType gType) {
  switch (gType) {
    case GunType::Pistol:
    case GunType::SMG:
      return ClipOf(pistolReloadSound);
    case GunType::Shotgun:
      return ClipOf(shotgunReloadSound);
    case GunType::Sniper:
    case GunType::AutoRifle:
      return ClipOf(rifleReloadSound);
    case GunType::LMG:
      return ClipOf(lmgReloadSound);
    default:
      return nullptr;
  }
}

const ImpactSound* AudioManager::GetImpactSound(HitType hit) const {
  auto it = hitDict.find(hit);
  return it == hitDict.end() ? nullptr : &it->second;
}

AudioManager::Clip AudioManager::GetBulletHitSound(HitType hit) {
  const ImpactSound* row = GetImpactSound(hit);
  // Null covers both a material without a row and a row with an empty list.
  return row ? GetRandomSoundFromArray(row->hitSounds) : nullptr;
}

const FootStepSound* AudioManager::GetStepSounds(GroundType ground) const {
  auto it = walkDict.find(ground);
  // Ground without a row of its own sounds like indoor ground; null is left for when that row is
  // missing too.
  if (it == walkDict.end()) it = walkDict.find(GroundType::Indoor);
  return it == walkDict.end() ? nullptr : &it->second;
}

const FootStepSound* AudioManager::GetRunSounds(GroundType ground) const {
  auto it = runDict.find(ground);
  // Without a running row, the walking sounds of the same ground are used, and then the indoor
  // ones. PlayRunStep still applies its own volume and pitch to them.
  return it == runDict.end() ? GetStepSounds(ground) : &it->second;
}

AudioManager::Clip AudioManager::GetRandomStepSound(GroundType ground) {
  const FootStepSound* row = GetStepSounds(ground);
  return row ? GetRandomSoundFromArray(row->stepSounds) : nullptr;
}

AudioManager::Clip AudioManager::GetRandomRunSound(GroundType ground) {
  const FootStepSound* row = GetRunSounds(ground);
  return row ? GetRandomSoundFromArray(row->stepSounds) : nullptr;
}

// Picks the table by sound type, then the row by enemy. The pointer leads into the map, which
// avoids copying the list. Laying sounds have no type here and are reached through
// GetRandomLayingEnemySound.
const std::vector<std::string>* AudioManager::GetEnemySounds(EnemyType eType,
                                                             EnemySoundType sType) const {
  const std::map<EnemyType, std::vector<std::string>>* table = nullptr;
  switch (sType) {
    case EnemySoundType::Random:
      table = &enemyRandomDict;
      break;
    case EnemySoundType::Hit:
      table = &enemyHitDict;
      break;
    case EnemySoundType::Rage:
      table = &enemyRageDict;
      break;
    case EnemySoundType::Attack:
      table = &enemyAttackDict;
      break;
    default:
      return nullptr;
  }
  auto it = table->find(eType);
  return it == table->end() ? nullptr : &it->second;
}

AudioManager::Clip AudioManager::GetRandomEnemySound(EnemyType enemy, EnemySoundType type) {
  const std::vector<std::string>* list = GetEnemySounds(enemy, type);
  return list ? GetRandomSoundFromArray(*list) : nullptr;
}

AudioManager::Clip AudioManager::GetRandomLayingEnemySound(EnemyType enemy) {
  auto it = enemyLayingRandomDict.find(enemy);
  return it == enemyLayingRandomDict.end() ? nullptr : GetRandomSoundFromArray(it->second);
}

}  // namespace vorlane
