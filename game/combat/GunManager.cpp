/*
 * Equips the player's gun and runs its reloads, trigger, sounds and recoil angles. InitGun copies
 * stats from PlayerData, picks the settings of the gun type and swaps the spawned model under the
 * hands node, which InitPlayer looks up by tag beforehand. UpdateArms is the clock: it counts
 * reloadTimer_ down, finishes reloads and moves the arms. PullTrigger spends a round and passes
 * the shot on to the firing methods. currentRounds_ is the part of the player's bullets that sits
 * in the clip, and the reloading flag ties arms, trigger and barrel smoke together.
 */
#include "game/combat/GunManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/GunParticles.h"
#include "game/combat/LaserScope.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/items/BaseItem.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GunManager)

namespace {

// A magazine gun's reload sound waits this long, so a held trigger can silence it.
constexpr float DELAYED_RELOAD_SOUND_SECONDS = 0.11f;
// From a trigger pull on an empty clip to the automatic reload.
constexpr float AUTO_RELOAD_SECONDS = 0.1f;
// The barrel smokes from this far into a reload while more than this share of it is left.
constexpr float SMOKE_START_SECONDS = 0.25f;
constexpr float SMOKE_UNTIL_SHARE = 0.67f;
constexpr float SMOKE_PUFF_SECONDS = 0.05f;
// An aim amount above this counts as aiming; a turned-away player raises the arms this far.
constexpr float AIMING_AMOUNT = 0.1f;
constexpr float NOT_FACING_AIM = 0.5f;
constexpr float NOT_FACING_ARMS = 0.4f;

// Joins the named layers into one bit mask; an empty list gives 0, which selects no layer.
std::uint32_t MaskOfNames(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const std::string& n : names) mask |= engine::LayerMask::GetMask(n);
  return mask;
}

// Depth-first search that tests the root itself before its children, so the first match in child
// order wins. Null when nothing carries the tag.
engine::Transform* FindTagged(engine::Transform& root, std::string_view tag) {
  if (root.gameObject().CompareTag(tag)) return &root;
  for (engine::Transform* child : root.children())
    if (engine::Transform* t = FindTagged(*child, tag)) return t;
  return nullptr;
}

}  // namespace

void GunManager::Read(engine::Fields& f) {
  // Layers are stored by name in the data and turned into masks and an index once the names are
  // read.
  std::vector<std::string> layers, walls;
  std::string noDecals;
  f.ref("audioSource", audioSource)
      .field("layerMask", layers)
      .field("wallsLayerMask", walls)
      .field("obstaclesNoDecalsLayer", noDecals)
      .ref("playerHandsNode", playerHandsNode)
      .field("pistolNodeOffset", pistolNodeOffset)
      .field("smgNodeOffset", smgNodeOffset)
      .field("rifleNodeOffset", rifleNodeOffset)
      .field("lmgNodeOffset", lmgNodeOffset)
      .field("shotgunNodeOffset", shotgunNodeOffset)
      .field("pistolKick", pistolKick)
      .field("smgKick", smgKick)
      .field("rifleKick", rifleKick)
      .field("lmgKick", lmgKick)
      .field("shotgunKick", shotgunKick)
      .field("pistolProjectile", pistolProjectile)
      .field("rifleProjectile", rifleProjectile)
      .field("smallMuzzleFlash", smallMuzzleFlash)
      .field("mediumMuzzleFlash", mediumMuzzleFlash)
      .field("largeMuzzleFlash", largeMuzzleFlash)
      .field("shotgunMuzzleFlash", shotgunMuzzleFlash)
      .field("barrelSmoke", barrelSmoke)
      .field("autoReload", autoReload)
      .field("unlimited", unlimited)
      .field("unlimitedWithNoReload", unlimitedWithNoReload);
  layerMask = MaskOfNames(layers);
  wallsLayerMask = MaskOfNames(walls);
  // A blank name leaves the member's default in place.
  if (!noDecals.empty()) obstaclesNoDecalsLayer = engine::LayerMask::NameToLayer(noDecals);
}

void GunManager::Awake() {
  // Stays off until InitGun has a gun ready and switches it on.
  SetEnabled(false);
  critForceMultiplier_ = Settings::CRITICAL_SHOT_FORCE_MULTIPLIER;
}

PlayerData* GunManager::pd() const {
  return PlayerManager::playerData();
}

PlayerMotion* GunManager::motion() const {
  return PlayerManager::motion();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void GunManager::InitPlayer(engine::Transform* player) {
  // The player's own hierarchy is searched first; the world-wide lookup is a fallback, so a tagged
  // node elsewhere does not win over the player's.
  engine::Transform* hands = player ? FindTagged(*player, "GunNode") : nullptr;
  if (!hands) {
    if (engine::GameObject* g = world().FindWithTag("GunNode")) hands = &g->transform();
  }
  if (hands) playerHandsNode = hands;
  else world().log().Warning("[Warning] : GunManager: no object tagged GunNode");
  // Fills the clip and display even if no hands were found.
  InitClip();
}

// Run for each equip. Stats and per-type settings come first, then the old model leaves, the new
// one is spawned and wired up, and the controller gets its recoil last. Without player data
// nothing changes.
void GunManager::InitGun() {
  PlayerData* data = pd();
  if (!data) return;
  // 1-2. The gun's values from the stat sheet. A running reload ends as a pause ends it, or
  // the controller and the overlay would wait for it for good.
  singleBulletReloading_ = false;
  // Per-gun flags go back to their defaults here, since the switch below sets the shotgun ones
  // only for a shotgun and they would otherwise carry over to the next gun.
  canFire_ = true;
  isShotgun_ = false;
  const BaseItem* item = data->currentGun ? data->currentGun->baseItem().get() : nullptr;
  gunType_ = data->currentGunType;
  statusEffects_ = data->statusEffects;
  reloadTimer_ = 0.0f;
  // Ended through the helper rather than by clearing the flag alone, so the controller and overlay
  // are told.
  if (reloading) EndRunningReload();
  reloading = false;
  // Seconds between shots: a fire rate of 8 gives 0.125. A rate of 0 or less falls back to one
  // second instead of dividing by zero.
  bulletDelay_ = data->fireRate > 0.0f ? 1.0f / data->fireRate : 1.0f;
  // Share of the full raise per second: a firing delay of 0.25 s gives 4, so the arms go from 0 to
  // 1 in 0.25 s. With no delay they snap up.
  armSpeed_ = data->firingDelay > 0.0f ? 1.0f / data->firingDelay : engine::mathf::INFINITY_F;

  // 3. Per gun type.
  const GunKickParams* kick = &pistolKick;
  engine::TemplateRef flashTemplate = smallMuzzleFlash;
  // Each case sets the same group of values, so a new gun type must set them all or it keeps those
  // of the gun before. None is treated as a pistol.
  switch (gunType_) {
    case GunType::None:
    case GunType::Pistol:
      gunNode_ = pistolNodeOffset;
      kick = &pistolKick;
      spreadCoefficient_ = Settings::pistolSpreadCoefficient;
      // The setting is a multiplier and only the excess is kept: 1.5 becomes 0.5, and 1.0 becomes
      // 0, no added penalty.
      baseAccuracyPenalty_ = Settings::pistolMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_PISTOL_BURST;
      tracer_ = pistolProjectile;
      ammoType_ = AmmoType::Pistol;
      flashTemplate = smallMuzzleFlash;
      break;
    case GunType::SMG:
      gunNode_ = smgNodeOffset;
      kick = &smgKick;
      spreadCoefficient_ = Settings::smgSpreadCoefficient;
      baseAccuracyPenalty_ = Settings::smgMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_SMG_BURST;
      // The SMG shares the pistol's tracer, ammunition and flash, but has its own spread, burst
      // and kick.
      tracer_ = pistolProjectile;
      ammoType_ = AmmoType::Pistol;
      flashTemplate = smallMuzzleFlash;
      break;
    case GunType::Shotgun:
      gunNode_ = shotgunNodeOffset;
      kick = &shotgunKick;
      spreadCoefficient_ = Settings::shotgunSpreadCoefficient;
      baseAccuracyPenalty_ = Settings::shotgunMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_SHOTGUN_BURST;
      tracer_ = pistolProjectile;
      ammoType_ = AmmoType::Shotgun;
      flashTemplate = shotgunMuzzleFlash;
      isShotgun_ = true;
      // Shells go in one at a time: each finished reload adds a single round, and the reload sound
      // plays at once instead of after a delay.
      singleBulletReloading_ = true;
      break;
    case GunType::Sniper:
      // A sniper gun whose stat sheet gives pistol as its ammunition type is held at the pistol's
      // node offset.
      gunNode_ = data->ammoType == GunType::Pistol ? pistolNodeOffset : rifleNodeOffset;
      kick = &rifleKick;
      spreadCoefficient_ = Settings::rifleSpreadCoefficient;
      baseAccuracyPenalty_ = Settings::rifleMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_SNIPER_BURST;
      tracer_ = rifleProjectile;
      ammoType_ = AmmoType::Sniper;
      flashTemplate = mediumMuzzleFlash;
      break;
    case GunType::AutoRifle:
      gunNode_ = rifleNodeOffset;
      kick = &rifleKick;
      spreadCoefficient_ = Settings::autoRifleSpreadCoefficient;
      baseAccuracyPenalty_ = Settings::autoRifleMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_RIFLE_BURST;
      tracer_ = rifleProjectile;
      ammoType_ = AmmoType::Rifle;
      flashTemplate = mediumMuzzleFlash;
      break;
    case GunType::LMG:
      gunNode_ = lmgNodeOffset;
      kick = &lmgKick;
      spreadCoefficient_ = Settings::lmgSpreadCoefficient;
      baseAccuracyPenalty_ = Settings::lmgMovementAccuracyPenalty - 1.0f;
      efficientBurst_ = Settings::EFFICIENT_LMG_BURST;
      tracer_ = rifleProjectile;
      // LMG and automatic rifle draw on the same ammunition type.
      ammoType_ = AmmoType::Rifle;
      flashTemplate = largeMuzzleFlash;
      break;
  }

  // 4.
  if (UIManager* ui = Manager::ui()) ui->UpdateGunType(data->ammoType);

  // 5. The old model goes back with its flash and smoke, which would otherwise stay spawned
  // under it for every equip.
  if (initialized_ && gunObject) {
    DespawnEffects();
    Manager::Despawn(&gunObject->transform());
  }
  // Cleared even when nothing is spawned below, so a model that lacks a part does not leave the
  // previous gun's part in use.
  gunObject = nullptr;
  spawnPoint_ = nullptr;
  laserObject_ = nullptr;
  bulletCasingEmitter_ = nullptr;

  // 6-7. The model, in the hands at zero local pose.
  isSilenced_ = data->silenced;
  engine::Transform* hands = playerHandsNode.Get();
  const engine::Template* model = item ? item->attachment.Get() : nullptr;
  engine::Transform* gun = nullptr;
  if (!model) {
    world().log().Warningf("[Warning] : GunManager: the gun {} has no model",
                           data->currentGun ? data->currentGun->name() : std::string("(none)"));
  } else {
    gun = Manager::Spawn(*model, hands ? hands->position() : transform().position(),
                         engine::kIdentity);
  }
  if (gun) {
    gunObject = &gun->gameObject();
    if (hands) gun->SetParent(hands, false);
    // The local pose is zeroed after parenting; done before, it would be relative to the wrong
    // parent.
    gun->SetLocalPosition(engine::Vec3(0.0f));
    gun->SetLocalRotation(engine::kIdentity);

    // 8-9. Casings and the hands.
    if (engine::Transform* c = gun->Find("casing_emitter"))
      bulletCasingEmitter_ = c->gameObject().GetComponent<engine::ParticleSystem>();
    engine::Transform* nodes = gun->Find("WeaponNodes");
    engine::Transform* left = gun->Find("LeftHand");
    engine::Transform* right = gun->Find("RightHand");
    // Hands are passed on only as a pair; a model with just one leaves the controller's hand
    // positions unchanged.
    if (PlayerMotion* m = motion(); m && left && right) m->SetHandPositions(*left, *right);

    // 11-12. The laser and the muzzle.
    if (nodes) {
      laserObject_ = nodes->gameObject().GetComponent<LaserScope>();
      // spawnPoint_ can stay empty. PlayShotSound then falls back to this object's own position.
      spawnPoint_ = nodes->Find("ProjectileNode");
    }
    if (LaserScope* laser = laserObject_.Get()) {
      laser->SetLayerMask(layerMask);
      laser->SetShow(data->laserSight);
    }
    engine::Transform* muzzle = nodes ? nodes->Find("MuzzleFlashNode") : nullptr;
    if (!spawnPoint_ || !muzzle)
      world().log().Warningf("[Warning] : GunManager: the model {} lacks its weapon nodes",
                             model ? model->name() : "");

    // 13-14. Flash and smoke on the muzzle.
    if (muzzle) {
      flash_ = SpawnOnMuzzle(flashTemplate, *muzzle);
      muzzleSmoke_ = SpawnOnMuzzle(barrelSmoke, *muzzle);
    }
  }

  // 10. The controller's recoil record and gun type.
  GunKickParams k = *kick;
  // GunKickParams::Read does not load efficientBurst, so it is filled in here, on a copy that
  // leaves the configured kick untouched.
  k.efficientBurst = efficientBurst_;
  if (PlayerMotion* m = motion()) m->SetGunType(gunType_, gunNode_, k);

  // 15.
  SetEnabled(true);
  // Lets the next InitGun know there is a model to give back.
  initialized_ = true;
}

// Returns null if the template is unset, does not resolve or does not spawn; the emitters are
// checked before each use, so a gun may go without flash or smoke.
GunParticles* GunManager::SpawnOnMuzzle(const engine::TemplateRef& t, engine::Transform& muzzle) {
  const engine::Template* tpl = t.empty() ? nullptr : t.Get();
  if (!tpl) return nullptr;
  engine::Transform* fx = Manager::Spawn(*tpl, muzzle.position(), muzzle.rotation());
  if (!fx) return nullptr;
  fx->SetParent(&muzzle);
  // Sits exactly on the muzzle and follows it as a child.
  fx->SetLocalPosition(engine::Vec3(0.0f));
  return fx->gameObject().GetComponent<GunParticles>();
}

void GunManager::DespawnEffects() {
  // Each reference is emptied once its object is given back, so a later shot or smoke puff cannot
  // emit from an effect that has left this gun.
  for (engine::Ref<GunParticles>* p : {&flash_, &muzzleSmoke_}) {
    if (GunParticles* g = p->Get()) Manager::Despawn(&g->transform());
    *p = nullptr;
  }
}

// The clip cannot hold more than the player owns: a clip size of 30 with 12 bullets starts at 12.
void GunManager::InitClip() {
  if (const PlayerData* data = pd()) currentRounds_ = std::min(data->clipSize, data->bullets());
  UpdateAmmoDisplay();
}

void GunManager::UpdateAmmoDisplay() {
  const PlayerData* data = pd();
  UIManager* ui = Manager::ui();
  if (!data || !ui) return;
  // A clip filled past a short pool must not show a negative rest.
  const int rest = std::max(0, data->bullets() - currentRounds_);
  // bullets() includes the rounds in the clip, hence the subtraction above: 90 bullets with 30
  // loaded show as 30 and 60.
  ui->UpdateAmmo(std::to_string(currentRounds_), std::to_string(rest));
}

// Blanks the display only; currentRounds_ is kept, and the next UpdateAmmoDisplay shows it again.
void GunManager::ResetClip() {
  if (UIManager* ui = Manager::ui()) ui->UpdateAmmo("--", "--");
}

// Null while no gun model is spawned.
engine::Transform* GunManager::GetGunTransform() const {
  return gunObject ? &gunObject->transform() : nullptr;
}

void GunManager::SetTargeted(bool value) {
  if (LaserScope* laser = laserObject_.Get()) laser->SetTargeted(value);
}

void GunManager::showLaser(bool doShow) {
  if (LaserScope* laser = laserObject_.Get()) laser->SetShow(doShow);
}

// ---------------------------------------------------------------------------------------------
// Arms, reloads and the trigger

float GunManager::UpdateArms(float aimAmount, bool isFacing) {
  // Set before the reload branch, because FinishReload reads it to decide whether to load another
  // shell.
  isAiming_ = aimAmount > AIMING_AMOUNT;
  // The engine's current step: the physics step, or 0 in a paused frame, which must not
  // advance a reload or move the arms.
  const float dt = world().time().deltaTime();
  // The arms stay down for the whole reload. On the step that ends it, the code goes on below and
  // can start raising them at once.
  if (reloading) {
    armPosition_ = 0.0f;
    reloadTimer_ -= dt;
    if (reloadTimer_ <= 0.0f) FinishReload();
    else return 0.0f;
    // FinishReload may have started the next shell's reload, in which case the arms stay down.
    if (reloading) return 0.0f;
  }
  float target = aimAmount;
  // A full aim of 1.0 while turned away becomes 0.4; aims of 0.5 or less pass unchanged.
  if (!isFacing && aimAmount > NOT_FACING_AIM) target = NOT_FACING_ARMS;
  if (armPosition_ < target) {
    // Arms rise only while the player faces the aim, and otherwise hold where they are. At speed 4
    // and a 0.02 s step they move 0.08, so 0.95 would reach 1.03 and is cut to a target of 1.
    if (isFacing) armPosition_ = std::min(target, armPosition_ + armSpeed_ * dt);
  } else {
    // Lowering does not depend on facing, so arms raised above 0.4 sink to it when the player
    // turns away.
    armPosition_ = std::max(target, armPosition_ - armSpeed_ * dt);
  }
  return armPosition_;
}

// The flag is cleared first, as OnReload refuses to start while it is set and the shell chain
// below would stop after one round.
void GunManager::FinishReload() {
  reloading = false;
  if (PlayerMotion* m = motion()) m->OnReloadComplete();
  // A reload ends the burst, so the next shot counts as the first.
  burstCount_ = 0;
  PlayerData* data = pd();
  if (!data) return;
  // With limited ammunition a shell reload adds one round and starts no other from here; a
  // magazine is filled through the player's data.
  if (!unlimited) {
    if (singleBulletReloading_) ++currentRounds_;
    else data->LoadBullets(currentRounds_);
  } else if (singleBulletReloading_) {
    ++currentRounds_;
    // Chains shell by shell until the clip is full or holds all the player's bullets. Aiming
    // breaks the chain, so the player can shoot with a part-filled gun.
    if (!isAiming_ && currentRounds_ != data->clipSize && currentRounds_ != data->bullets())
      OnReload(false);
  } else {
    currentRounds_ = data->clipSize;
  }
  UpdateAmmoDisplay();
}

// Besides starting a new burst count, setting fire_ silences a magazine reload sound that is still
// waiting in DelayedReloadSound.
void GunManager::OnStartFire() {
  burstCount_ = 0;
  fire_ = true;
}

void GunManager::OnReload(bool showBarrelSmoke) {
  const PlayerData* data = pd();
  if (!data) return;
  const PlayerMotion* m = motion();
  // Every refusal comes before the display changes, or a refused reload would leave "--".
  if (!data->HasBullets(currentRounds_) || currentRounds_ >= data->clipSize || reloading ||
      (m && m->swinging()))
    return;
  // A magazine leaves the gun during its reload, so its count is blanked until FinishReload or
  // EndRunningReload restores it. A shell reload keeps the count visible.
  if (!singleBulletReloading_) {
    if (UIManager* ui = Manager::ui()) ui->UpdateAmmo("--", std::to_string(data->bullets()));
  }
  Reload(showBarrelSmoke);
}

void GunManager::Reload(bool showBarrelSmoke) {
  // Cleared as the reload begins, so a value of true after the sound's delay means the trigger was
  // pressed in between.
  fire_ = false;
  const PlayerData* data = pd();
  PlayerMotion* m = motion();
  if (!data || !data->HasBullets(currentRounds_) || currentRounds_ >= data->clipSize ||
      (m && m->swinging()))
    return;
  const float reloadTime = data->reloadSpeed;
  // The overlay and the controller get the same duration that the timer counts down, so the three
  // end together.
  if (UIManager* ui = Manager::ui()) ui->OnReload(reloadTime);
  if (m) m->OnReload(reloadTime);
  if (singleBulletReloading_) PlayReloadSound();
  else StartRoutine(DelayedReloadSound(DELAYED_RELOAD_SOUND_SECONDS));
  // UpdateArms counts this down; without its calls the reload would not end by itself.
  reloadTimer_ = reloadTime;
  reloading = true;
  if (showBarrelSmoke) StartRoutine(SmokeBarrel(reloadTime), "SmokeBarrel");
}

// Abandons the reload without adding rounds, frees the controller and overlay from waiting, and
// replaces a "--" display with the real count.
void GunManager::EndRunningReload() {
  reloading = false;
  if (PlayerMotion* m = motion()) m->OnReloadComplete();
  if (UIManager* ui = Manager::ui()) ui->CancelReload();
  UpdateAmmoDisplay();
}

// The interrupted reload is not resumed; it has to be started again after the pause.
void GunManager::OnPause() {
  if (reloading) EndRunningReload();
}

void GunManager::OnDeath() {
  initialized_ = false;
  reloading = false;
}

// Smokes during the first third or so of a reload. For 1.5 s the limit is 1.005 s left, so puffs
// come from about 0.25 s to 0.5 s in. A reload shorter than about 0.76 s is past its limit after
// the first wait and gives no smoke.
engine::Routine GunManager::SmokeBarrel(float reloadTime) {
  co_await engine::WaitForSeconds{SMOKE_START_SECONDS};
  while (reloading && reloadTimer_ > SMOKE_UNTIL_SHARE * reloadTime) {
    co_await engine::WaitForSeconds{SMOKE_PUFF_SECONDS};
    // The smoke is looked up for each puff, since the gun may have been swapped during the wait.
    if (GunParticles* smoke = muzzleSmoke_.Get()) smoke->Emit();
    co_await engine::NextFrame{};
  }
}

engine::Routine GunManager::DelayedReloadSound(float delay) {
  co_await engine::WaitForSeconds{delay};
  // Checked after the wait, not before, so a shot begun during the delay still cancels the sound.
  if (fire_) co_return;
  const PlayerData* data = pd();
  if (AudioManager* a = Manager::audioManager(); a && data)
    a->PlayReload(gunType_, data->reloadSpeed,
                  playerHandsNode ? playerHandsNode->position() : transform().position());
}

// Goes through OnReload, so its refusals are judged after the delay: a reload begun meanwhile, or
// an empty ammunition pool, makes this do nothing.
engine::Routine GunManager::DelayedReload(float delay) {
  co_await engine::WaitForSeconds{delay};
  OnReload(true);
}

// True only when a shot was fired. A reload, the gap between shots and an empty clip all give
// false.
bool GunManager::PullTrigger(bool headShot, ITargetable* target) {
  if (reloading) return false;
  const float now = Manager::time();
  // lastFireTime_ holds the end of the current gap, not the time of the last shot: firing at 10.0
  // with a delay of 0.125 blocks the trigger up to and including 10.125.
  if (!(now > lastFireTime_)) return false;
  canFire_ = false;
  // Set before the ammunition check, so the clicks of an empty gun are spaced like shots.
  lastFireTime_ = now + bulletDelay_;
  Manager::CallLater(
      *this, [this] { ResetCanFire(); }, bulletDelay_);

  if (currentRounds_ <= 0) {
    PlayEmptySound();
    if (autoReload) StartRoutine(DelayedReload(AUTO_RELOAD_SECONDS));
    return false;
  }
  ++burstCount_;
  PlayShotSound();
  // With unlimited alone the clip still runs down and needs reloading; unlimitedWithNoReload
  // leaves it as it is.
  if (!unlimitedWithNoReload) --currentRounds_;
  if (PlayerData* data = pd()) data->UseBullet(!unlimited && !unlimitedWithNoReload);
  UpdateAmmoDisplay();

  // The shotgun takes neither the head shot flag nor the target; its own raycasts decide what it
  // hits.
  if (isShotgun_) FireShotgunRaycast();
  else FireGun(headShot, target);

  if (engine::ParticleSystem* casing = bulletCasingEmitter_.Get()) casing->Emit(1);
  if (GunParticles* f = flash_.Get()) f->Emit();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sounds

void GunManager::PlayShotSound() {
  AudioManager* a = Manager::audioManager();
  if (!a) return;
  // Used only when there is no audio source of its own, to place the sound in the world.
  const engine::Vec3 at = spawnPoint_ ? spawnPoint_->position() : transform().position();
  if (engine::AudioSource* s = audioSource.Get()) {
    // Shot, empty and reload sounds share this one source, so clip and volume are set again before
    // each play.
    s->SetClip(isSilenced_ ? a->GetSilencedShotClip() : a->GetShotClip(gunType_));
    s->SetVolume(a->shotVolume);
    s->Play();
  } else if (isSilenced_) {
    a->PlaySilencedShot(at);
  } else {
    a->PlayShot(gunType_, at);
  }
}

// Same choice as for shots, but the fallback plays at the hands, or at this object without them.
void GunManager::PlayEmptySound() {
  AudioManager* a = Manager::audioManager();
  if (!a) return;
  if (engine::AudioSource* s = audioSource.Get()) {
    s->SetClip(AudioManager::ClipOf(a->outOfAmmoSound));
    s->SetVolume(a->outOfAmmoVolume);
    s->Play();
  } else {
    a->PlayOutOfAmmo(playerHandsNode ? playerHandsNode->position() : transform().position());
  }
}

// Used for shell reloads, which sound at once; magazines go through DelayedReloadSound instead.
void GunManager::PlayReloadSound() {
  AudioManager* a = Manager::audioManager();
  const PlayerData* data = pd();
  if (!a || !data) return;
  if (engine::AudioSource* s = audioSource.Get()) {
    s->SetClip(a->GetReloadClip(gunType_));
    s->SetVolume(a->reloadVolume);
    s->Play();
  } else {
    a->PlayReload(gunType_, data->reloadSpeed,
                  playerHandsNode ? playerHandsNode->position() : transform().position());
  }
}

// ---------------------------------------------------------------------------------------------
// Recoil

engine::Vec3 GunManager::kickRotation() const {
  // Without player data the cone is 0, so pistol and shotgun do not kick.
  const PlayerData* data = pd();
  const float cone = data ? data->coneAngle : 0.0f;
  switch (gunType_) {
    case GunType::Pistol:
      // A pistol kicks by twice its cone about x, a shotgun by its cone once: a cone of 3 gives -6
      // and -3 degrees.
      return engine::Vec3(-2.0f * cone, 0.0f, 0.0f);
    case GunType::Shotgun:
      return engine::Vec3(-cone, 0.0f, 0.0f);
    case GunType::SMG:
    case GunType::Sniper:
    case GunType::AutoRifle:
    case GunType::LMG: {
      // These types take their kick from gunRotation_ rather than from the cone.
      engine::Vec3 e = engine::EulerAngles(gunRotation_);
      // Moves angles above 180 to their negative equal, so 350 becomes -10 and a small tilt does
      // not read as almost a full turn.
      for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
      return e;
    }
    case GunType::None:
      break;
  }
  return engine::Vec3(0.0f);
}

}  // namespace vorlane
