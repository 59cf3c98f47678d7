/*
 * Ties together the player's record, the player object in the world and the managers around it.
 * Static methods find the hub through instance() and cope with its absence. InitGameplay starts
 * CreatePlayer, which places the player and a frame later lets OnPlayerCreated wire its parts to
 * the managers; EnablePlayer then begins play, directly or after a three-step intro.
 * DispatchPlayerAction and EndPlayerAction share the hub's current action and object id. After a
 * death the player comes back either by loading progress or by being warped to a spawn point.
 */
#include "game/world/InteractiveButton.h"
#include "game/player/PlayerManager.h"

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/world/DarknessWall.h"
#include "game/fx/FXManager.h"
#include "game/items/ItemManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerManager)

namespace {

constexpr float DEATH_CAMERA_DELAY = 2.5f;
constexpr float INTRO_SOUND_LEAD_OUT = 0.5f;

engine::Log& Log() {
  return engine::Log::Current();
}

std::string VecText(engine::Vec3 v) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

// A single page, or none, gets Close; from two pages on the button starts as Next.
MessageButtonState ButtonFor(const std::vector<std::string>& pages) {
  return pages.size() > 1 ? MessageButtonState::Next : MessageButtonState::Close;
}

}  // namespace

void PlayerManager::SpawnPoint::Read(engine::Fields& f) {
  f.field("description", description)
      .field("spawnOutdoors", spawnOutdoors)
      .field("pos", pos)
      .field("rot", rot);
}

void PlayerManager::Read(engine::Fields& f) {
  f.field("playerTemplate", playerTemplate)
      .field("bakePlayerMesh", bakePlayerMesh)
      .field("introFocus", introFocus)
      .field("introFocus2", introFocus2)
      .field("introFocus3", introFocus3)
      .field("intro1", intro1)
      .field("intro2", intro2)
      .field("intro3", intro3)
      .field("introSound", introSound)
      .field("gameMusicSound", gameMusicSound)
      .field("tooDarkToSeeMessage", tooDarkToSeeMessage)
      .field("noPowerToOperateMessage", noPowerToOperateMessage);
}

// ---------------------------------------------------------------------------------------------
// The hub and the player's parts

PlayerManager* PlayerManager::instance() {
  // Looked up on every call, so no pointer to a hub from an earlier world is kept; null while no
  // world is current.
  engine::World* w = engine::World::Current();
  return w ? w->Service<PlayerManager>() : nullptr;
}

PlayerData* PlayerManager::playerData() {
  PlayerManager* hub = instance();
  // Points into the hub itself, so the record must not be used after the hub is gone.
  return hub ? &hub->record : nullptr;
}

GunManager* PlayerManager::gunManager() {
  PlayerManager* hub = instance();
  // The gun manager sits on the hub's object, not on the player, so it can be found before a
  // player is spawned.
  return hub ? hub->GetComponent<GunManager>() : nullptr;
}

ObjectiveManager* PlayerManager::objectives() {
  PlayerManager* hub = instance();
  return hub ? hub->GetComponent<ObjectiveManager>() : nullptr;
}

engine::Transform* PlayerManager::playerTransform() {
  PlayerManager* hub = instance();
  return hub ? hub->player.Get() : nullptr;
}

PlayerMotion* PlayerManager::motion() {
  PlayerManager* hub = instance();
  // Filled in by InitPlayer, as are health, vision and revealer; it can be null although
  // playerTransform() already returns a player.
  return hub ? hub->playerMotion.Get() : nullptr;
}

Health* PlayerManager::playerHealth() {
  PlayerManager* hub = instance();
  return hub ? hub->health.Get() : nullptr;
}

Vision* PlayerManager::vision() {
  PlayerManager* hub = instance();
  return hub ? hub->playerVision.Get() : nullptr;
}

FOWPlayerRevealer* PlayerManager::revealer() {
  PlayerManager* hub = instance();
  return hub ? hub->playerRevealer.Get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Read-outs

std::string PlayerManager::currentAreaName() {
  const PlayerData* pd = playerData();
  return pd ? pd->currentArea : std::string();
}

int PlayerManager::currentGamePhase() {
  const PlayerData* pd = playerData();
  return pd ? pd->gamePhase : 0;
}

int PlayerManager::currentSpawnPointIndex() {
  const PlayerData* pd = playerData();
  return pd ? pd->spawnPointIndex : 0;
}

engine::Transform* PlayerManager::EffectNode() {
  Health* h = playerHealth();
  return h ? h->playerEffectNode.Get() : nullptr;
}

engine::Vec3 PlayerManager::PlayerVelocity() {
  PlayerMotion* m = motion();
  return m ? m->velocity() : engine::Vec3(0.0f);
}

float PlayerManager::PlayerSpeed() {
  PlayerMotion* m = motion();
  return m ? m->speed() : 0.0f;
}

bool PlayerManager::inCombat() {
  Vision* v = vision();
  if (!v) return false;
  bool fighting = false;
  // The walk goes on after a fighting enemy is found, so each target that has a health component
  // is logged.
  for (ITargetable* t : v->targets()) {
    Health* h = t ? t->health.Get() : nullptr;
    if (!h) continue;
    t->world().log().Infof("ENEMY ATTACKING: {} health: {}", t->gameObject().name(), h->health());
    if (IMotion* m = h->iMotion(); m && m->inCombat()) fighting = true;
  }
  return fighting;
}

PlayerAction PlayerManager::currentPlayerAction() {
  PlayerManager* hub = instance();
  return hub ? hub->playerAction : PlayerAction::None;
}

const std::string& PlayerManager::currentInteractiveObjectID() {
  // The method returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  PlayerManager* hub = instance();
  return hub ? hub->interactiveObjectID : none;
}

bool PlayerManager::inDarkArea() {
  PlayerManager* hub = instance();
  if (!hub || !hub->inDarkAreaFlag) return false;
  ItemManager* items = ItemManager::instance();
  // The mining helmet cancels a dark area for callers, while the stored flag stays set and counts
  // again once the helmet is off. Total darkness ignores the helmet.
  return !(items && items->usingMiningHelmet());
}

void PlayerManager::SetInDarkArea(bool isDark) {
  if (PlayerManager* hub = instance()) hub->inDarkAreaFlag = isDark;
}

bool PlayerManager::inTotalDarkArea() {
  PlayerManager* hub = instance();
  const bool value = hub && hub->inTotalDarkAreaFlag;
  Log().Infof("$N- IN TOTAL DARK: {}", engine::BoolName(value));
  return value;
}

void PlayerManager::SetInTotalDarkArea(bool value) {
  Log().Infof("$N- SET IN TOAL DARK TO: {}", engine::BoolName(value));
  if (PlayerManager* hub = instance()) hub->inTotalDarkAreaFlag = value;
}

engine::Vec3 PlayerManager::FuturePosition(float predictionTime) {
  engine::Transform* t = playerTransform();
  if (!t) return engine::Vec3(0.0f);
  // Assumes a steady velocity: from (2,0,0) at (3,0,0) per second, 0.5 s ahead is (3.5,0,0). The
  // origin returned without a player looks like any other position, so callers should check for
  // one first.
  return t->position() + PlayerVelocity() * predictionTime;
}

// ---------------------------------------------------------------------------------------------
// Creating, placing and wiring the player

void PlayerManager::InitGameplay(const SpawnPoint& spawnPoint, std::function<void()> callback) {
  world().log().Info("$N Initializing GAMEPLAY !!! ");
  if (ObjectiveManager* o = objectives()) o->InitObjectiveTargets();
  // A second call replaces a creation still waiting for its frame, so the earlier callback is not
  // run for an outdated spawn point.
  StopRoutine("CreatePlayer");
  StartRoutine(CreatePlayer(spawnPoint, std::move(callback)), "CreatePlayer");
}

// Both arguments are taken by value because the coroutine resumes after the caller has returned.
// If the spawn fails, OnPlayerCreated still runs with a null player, and the callback is still
// called.
engine::Routine PlayerManager::CreatePlayer(SpawnPoint sp, std::function<void()> callback) {
  // A player already active in the world is kept and only moved; a missing or inactive one is
  // spawned anew.
  if (!player || !player->gameObject().activeInHierarchy()) {
    engine::Transform* spawned = Manager::Spawn(playerTemplate, sp.pos, sp.rot);
    player = spawned;
    if (!spawned)
      world().log().Errorf("The player could not be spawned from \"{}\"", playerTemplate);
    // The player's body is merged with its worn models by the mesh combiner; the sample's
    // player has no skinned mesh to merge into, so "Mesh" and "hero" stay as they are.
  }
  if (player) {
    // Every placing goes through Warp, so the next physics step does not measure the jump
    // from the pool's or the last area's position as speed.
    if (PlayerMotion* m = player->gameObject().GetComponent<PlayerMotion>()) {
      m->Warp(sp.pos, sp.rot);
    } else {
      player->SetPositionAndRotation(sp.pos, sp.rot);
    }
  }
  co_await engine::NextFrame{};
  OnPlayerCreated(callback);
}

void PlayerManager::SpawnPlayer(const SpawnPoint& spawnPoint) {
  world().log().Infof("$N  Spawning player at : {}", VecText(spawnPoint.pos));
  if (PlayerMotion* m = motion()) {
    // The existing player is moved, with its wiring intact. The branch below only sets the
    // transform, so the parts stay unset until InitPlayer runs.
    m->Warp(spawnPoint.pos, spawnPoint.rot);
    return;
  }
  const engine::Template* t = world().resources().LoadTemplate(playerTemplate);
  engine::GameObject* go = t ? world().Instantiate(*t, spawnPoint.pos, spawnPoint.rot) : nullptr;
  if (go) player = &go->transform();
}

void PlayerManager::OnPlayerCreated(const std::function<void()>& callback) {
  world().log().Infof("$N- Gun ID: {}  hat ID: {}  belt ID: {}  shoes ID: {}", record.gunId,
                      record.hatId, record.beltId, record.shoesId);
  // Comes first, because the vision and the revealer used further down are found here.
  InitPlayer();
  // The action icons measure from the player: a new play-through's player replaces the one the
  // finished game set aside.
  InteractiveButton::SetPlayer(player.Get());
  ItemManager::Init(record.invIds, record.gunId, {record.hatId, record.beltId, record.shoesId},
                    record.questInvIds, Settings::defaultInventorySize, player.Get());
  if (GunManager* g = GetComponent<GunManager>()) g->InitPlayer(player.Get());
  // Waits until both the item manager and the gun manager have been given the new player.
  if (ItemManager* items = ItemManager::instance()) items->RefreshGun();
  SetRevealerRange();
  if (playerVision) playerVision->Clear();
  // Last, so the caller finds the player fully wired.
  if (callback) callback();
}

void PlayerManager::InitPlayer() {
  // A null player resets health, motion and vision to null too, so nothing keeps pointing into an
  // old player.
  engine::GameObject* root = player ? &player->gameObject() : nullptr;
  health = root ? root->GetComponent<Health>() : nullptr;
  playerMotion = root ? root->GetComponent<PlayerMotion>() : nullptr;
  playerVision = root ? root->GetComponentInChildren<Vision>(true) : nullptr;
  // Searched below the hub, unlike the other parts, which come from the player's object.
  playerRevealer = GetComponentInChildren<FOWPlayerRevealer>(true);
  if (playerMotion) {
    playerMotion->Setup();
    playerMotion->Init();
  }
}

// ---------------------------------------------------------------------------------------------
// Starting play and the intro

void PlayerManager::SetPlayerAnim(bool playIntro) {
  PlayerManager* hub = instance();
  PlayerMotion* m = motion();
  if (!hub || !m) return;
  // Call this after InitPlayer, which provides the motion, and before PlayIntro: the three focus
  // points are set here, the first on the body and the others on the head, or on the body when
  // there is no head bone.
  m->SetLaying(playIntro);
  if (playIntro) {
    hub->introFocus.focalPoint = &m->transform();
    engine::Transform* head = m->headBone ? m->headBone.Get() : &m->transform();
    hub->introFocus2.focalPoint = head;
    hub->introFocus3.focalPoint = head;
  }
}

// Shared by the first start and by a respawn at a spawn point. It switches the action icons back
// on, which OnPlayerDeath turned off.
void PlayerManager::PlayerStart() {
  InteractiveButton::SetSystemActive(true);
  if (PlayerData* pd = playerData()) pd->ResetAmmoUsed();
  if (Health* h = playerHealth()) h->OnPlayerStart();
}

void PlayerManager::EnablePlayer(bool playIntro) {
  PlayerStart();
  PlayerManager* hub = instance();
  if (!hub) return;
  if (playIntro) {
    hub->PlayIntro();
  } else {
    hub->EndIntro();
  }
}

// The three intro steps share one routine name, so starting a step ends whichever is still
// running. Each window receives the next step as its callback, so the intro advances with the
// player's reading, not on a fixed clock.
void PlayerManager::PlayIntro() {
  StopRoutine("Intro");
  StartRoutine(IntroStep1(), "Intro");
}

void PlayerManager::PlayIntro2() {
  StopRoutine("Intro");
  StartRoutine(IntroStep2(), "Intro");
}

void PlayerManager::PlayIntro3() {
  StopRoutine("Intro");
  StartRoutine(IntroStep3(), "Intro");
}

// Ambience goes quiet at once, the intro sound follows after 1.5 s, and the first window opens at
// 3.5 s.
engine::Routine PlayerManager::IntroStep1() {
  if (AudioManager* a = Manager::audioManager()) a->PauseSounds(AudioSourceType::Ambience, true);
  co_await engine::WaitForSeconds{1.5f};
  StartIntroSound();
  co_await engine::WaitForSeconds{2.0f};
  if (UIManager* u = Manager::ui())
    u->ShowFocusWindow(
        intro1, ButtonFor(intro1), [this] { PlayIntro2(); }, introFocus);
}

engine::Routine PlayerManager::IntroStep2() {
  if (PlayerMotion* m = motion()) m->SetLaying(false);
  // Leaves six seconds after the laying pose is released before the next window opens.
  co_await engine::WaitForSeconds{6.0f};
  if (UIManager* u = Manager::ui())
    u->ShowFocusWindow(
        intro2, ButtonFor(intro2), [this] { PlayIntro3(); }, introFocus2);
}

engine::Routine PlayerManager::IntroStep3() {
  co_await engine::WaitForSeconds{1.0f};
  if (PlayerMotion* m = motion()) m->GetUp();
  world().log().Info("GET UP!!!!!!!!!");
  co_await engine::WaitForSeconds{0.1f};
  if (PlayerMotion* m = motion()) m->GetUp();
  // With the waits before it, the last window opens 10.1 s after this step begins.
  co_await engine::WaitForSeconds{9.0f};
  if (UIManager* u = Manager::ui())
    u->ShowFocusWindowNoZoom(
        intro3, ButtonFor(intro3), [this] { EndIntro(); }, introFocus3);
}

void PlayerManager::StartIntroSound() {
  AudioManager* a = Manager::audioManager();
  const engine::AudioClip* clip =
      introSound.empty() ? nullptr : engine::AudioClip::Find(introSound);
  // Without an intro sound the ambience comes back at once instead of never.
  if (!a || !clip) {
    if (a) a->PauseSounds(AudioSourceType::Ambience, false);
    return;
  }
  a->PlayMusic(clip, 1.0f, 1.0f, false);
  // Ambience returns shortly before the sound ends: a clip of 30 s brings it back after 29.5 s.
  // The audio manager is looked up again then, as it may have gone in the meantime.
  Manager::CallLater(
      *this,
      [] {
        if (AudioManager* am = Manager::audioManager())
          am->PauseSounds(AudioSourceType::Ambience, false);
      },
      clip->length() - INTRO_SOUND_LEAD_OUT);
}

void PlayerManager::EndIntro() {
  // Both ways into play end here, with or without the intro. The game starts before the music is
  // looked for, so a missing clip costs only the music.
  Manager::StartGame();
  if (gameMusicSound.empty()) return;
  AudioManager* a = Manager::audioManager();
  const engine::AudioClip* clip = engine::AudioClip::Find(gameMusicSound);
  if (a && clip) a->PlayMusic(clip, 1.0f, 1.0f, true);
}

// ---------------------------------------------------------------------------------------------
// Actions

void PlayerManager::DispatchPlayerAction(PlayerAction action, const std::string& targetId,
                                         engine::Vec3 dir, bool freezePlayer) {
  PlayerManager* hub = instance();
  if (!hub) return;
  Log().Infof("$N DISPATCHED PLAYER ACTION: {} id: {} dir: {}", engine::EnumToString(action),
              targetId, VecText(dir));
  // Stored before anything else, even if no animation follows, because EndPlayerAction works from
  // these two values.
  hub->playerAction = action;
  hub->interactiveObjectID = targetId;

  PlayerMotion* m = motion();
  // Only the animation depends on these conditions; the objective report further down is made
  // either way.
  if (hub->playerAnimationEnabled && freezePlayer && m) {
    switch (action) {
      case PlayerAction::LootLow:
        m->OnLootLow(dir);
        break;
      case PlayerAction::LootMid:
      // Restoring health borrows the mid-height looting motion.
      case PlayerAction::RestoreHealth:
        m->OnLootMid(dir);
        break;
      case PlayerAction::Press:
        m->OnPressButton(dir);
        break;
      case PlayerAction::OpenDoorIn:
        m->OnOpenDoorIn(dir);
        break;
      case PlayerAction::OpenDoorOut:
        m->OnOpenDoorOut(dir);
        break;
      case PlayerAction::OpenDoorSwipe:
        m->OnOpenDoorSwipe(dir);
        break;
      case PlayerAction::KickOpenDoor:
        m->OnKickDoor(dir);
        break;
      case PlayerAction::Enter:
        m->OnEnterArea(dir);
        break;
      case PlayerAction::Inspect:
      case PlayerAction::InspectNote:
      case PlayerAction::TryLock:
      case PlayerAction::Activate:
        m->OnInspect(dir);
        break;
      // Unlocking plays no action clip here: the player just faces the object and looks toward it.
      case PlayerAction::Unlock:
        m->SetFacingDirection(dir);
        m->SetHeadTarget(dir);
        m->EnableLookAt();
        break;
      default:
        break;
    }
  }

  // Doors are reported on dispatch as the general Open, so an objective need not know which way a
  // door swings. EndPlayerAction later reports the action as stored: OpenDoorOut is Open here and
  // OpenDoorOut there.
  switch (action) {
    case PlayerAction::OpenDoorIn:
    case PlayerAction::OpenDoorOut:
    case PlayerAction::OpenDoorSwipe:
    case PlayerAction::KickOpenDoor:
      DispatchPlayerActionForObjective(PlayerAction::Open, targetId);
      break;
    case PlayerAction::Speak:
    case PlayerAction::Activate:
      DispatchPlayerActionForObjective(action, targetId);
      break;
    default:
      break;
  }
}

void PlayerManager::EndPlayerAction(PlayerAction action) {
  Log().Info("EndPlayerAction");
  PlayerManager* hub = instance();
  PlayerMotion* m = motion();
  if (!hub || !m) return;
  const PlayerAction current = hub->playerAction;
  // For these four, whichever action the caller names will end the current one. Others need a
  // match: ending Press while LootLow is current does nothing, so a late call cannot cut off a
  // newer action.
  const bool endsOnClose = current == PlayerAction::InspectNote ||
                           current == PlayerAction::Unlock || current == PlayerAction::TryLock ||
                           current == PlayerAction::Activate;
  if (action != current && !endsOnClose) return;
  // Gives back hand IK, input and the forward look before the objectives hear of it.
  m->ikDeactivate = false;
  m->allowInput = true;
  m->LookAhead();
  // Reported while playerAction still holds the action, so objective code that asks for the
  // current action gets the right answer.
  DispatchPlayerActionForObjective(current, hub->interactiveObjectID);
  hub->playerAction = PlayerAction::None;
}

void PlayerManager::DispatchPlayerActionForObjective(PlayerAction action,
                                                     const std::string& targetId) {
  if (ObjectiveManager* o = objectives()) o->CheckPlayerAction(action, targetId);
}

void PlayerManager::DispatchNewGamePhase(int phase) {
  PlayerData* pd = playerData();
  // Phases only move up: at phase 3, a call with 2 or 3 is ignored, while 5 jumps straight there.
  if (!pd || pd->gamePhase >= phase) return;
  // Written before the managers are told, so code they run already reads the new phase.
  pd->gamePhase = phase;
  Manager::ChangeGamePhase(phase);
  if (ItemManager* items = ItemManager::instance()) items->ChangeGamePhase(phase);
}

void PlayerManager::Respawn() {
  // Goes back to saved progress, unlike RespawnAtCurrentCheckpoint, which keeps the running state
  // and moves the player.
  Manager::LoadProgress();
}

// ---------------------------------------------------------------------------------------------
// The record

bool PlayerManager::UpdateSpawnPoint(int newPointIndex) {
  Log().Infof("Update spawn point to {}", newPointIndex);
  PlayerData* pd = playerData();
  // False means nothing changed or there is no record; true tells the caller that the point is
  // new.
  if (!pd || pd->spawnPointIndex == newPointIndex) return false;
  pd->spawnPointIndex = newPointIndex;
  return true;
}

void PlayerManager::SetArea(const std::string& areaName) {
  if (PlayerData* pd = playerData()) pd->currentArea = areaName;
}

bool PlayerManager::Save(int saveType) {
  PlayerData* pd = playerData();
  // saveType has to be the number of a PlayerData::Slot, as it is cast without conversion. Without
  // a hub the result is false, the same as a failed save.
  return pd && pd->Save(static_cast<PlayerData::Slot>(saveType));
}

bool PlayerManager::Load(int saveType) {
  PlayerData* pd = playerData();
  return pd && pd->Load(static_cast<PlayerData::Slot>(saveType));
}

void PlayerManager::RemoveKey(const std::string& keyName) {
  if (PlayerData* pd = playerData()) pd->RemoveKey(keyName);
}

// ---------------------------------------------------------------------------------------------
// Darkness

void PlayerManager::SetDark(bool isDark) {
  // SetInDarkArea alone changes only the flag; going through SetDark also reapplies the revealer's
  // range.
  SetInDarkArea(isDark);
  SetRevealerRange();
}

void PlayerManager::SetRevealerRange() {
  if (const PlayerData* pd = playerData()) SetRevealerRange(pd->revealerRange());
}

void PlayerManager::SetRevealerRange(float distance) {
  if (FOWPlayerRevealer* r = revealer()) r->ChangeSightRange(distance);
}

void PlayerManager::ActivateDarknessWalls(bool doActivate) {
  if (PlayerManager* hub = instance()) hub->darknessWallsActive_ = doActivate;
  engine::World* w = engine::World::Current();
  if (w)
    for (DarknessWall* wall : w->FindObjectsOfType<DarknessWall>(true)) wall->EnableWall(doActivate);
  SetRevealerRange();
  // The fog is refreshed last, when walls and sight range both have their new state.
  if (w) w->System<engine::FogOfWar>().RefreshAll();
}

// ---------------------------------------------------------------------------------------------
// Forwards

void PlayerManager::AddRemoveObjectsToPlayer(
    const std::vector<engine::GameObject*>* /*objectsToCombine*/,
    const std::vector<engine::GameObject*>* /*objectsToRemove*/) {
  // Worn models are shown as they are; the player has no baked mesh to merge them into.
}

void PlayerManager::AdjustVision() {
  // Takes the lock distance and target hold from the record; the overload below applies values of
  // the caller's choice without storing them.
  if (const PlayerData* pd = playerData()) AdjustVision(pd->lockDistance, pd->targetHold);
}

void PlayerManager::AdjustVision(float vDistance, float targetHoldAssist) {
  if (Vision* v = vision()) v->UpdateVisionRange(vDistance, targetHoldAssist);
}

void PlayerManager::SetMovementSpeeds() {
  PlayerMotion* m = playerMotion.Get();
  if (!m) return;
  // One penalty reduction serves both walking and shooting speed, so the two stay in step.
  const float mod = record.GetMovementPenaltyReduction();
  m->SetMovement(record.speed, mod);
  m->SetShootingSpeed(record.shootingMovementRatio, mod);
}

void PlayerManager::ResetPlayerStats() {
  ++statResets_;
  record.RefreshPlayerStats();
}

void PlayerManager::RefreshGun() {
  // The gun goes first, so whatever the record then takes from it is already up to date.
  if (record.currentGun) record.currentGun->RefreshStats();
  record.RefreshGunStats();
}

bool PlayerManager::EquipGun(const GameItemPtr& gun) {
  PlayerData* pd = playerData();
  // Without a record there is nothing to equip, and the call still counts as a success.
  const bool r = pd ? pd->EquipGun(gun) : true;
  GunManager* g = gunManager();
  PlayerMotion* m = motion();
  // Copied after equipping, so the motion holds the object the gun manager has now, not the one
  // before the change.
  if (g && m) m->gunObject = g->gunObject;
  return r;
}

void PlayerManager::OnPause(bool paused) {
  PlayerManager* hub = instance();
  if (!hub) return;
  // Remembered even when there is no gun manager to pass it on to.
  hub->pausedByMenu_ = paused;
  if (GunManager* g = gunManager()) paused ? g->OnPause() : g->OnUnpause();
}

void PlayerManager::InGamePause(bool /*paused*/) {}

void PlayerManager::OnDeath() {
  if (GunManager* g = gunManager()) g->OnDeath();
}

void PlayerManager::OnPlayerDeath() {
  world().log().Info("$N PLAYER DEAD!!");
  if (UIManager* u = Manager::ui()) u->OnDeath();
  Manager::OnDeath();
  if (CameraManager* c = Manager::cam()) c->SetOrbitMode(true);
  // The pause leaves time to see the fall before the fade starts. The lambda captures nothing and
  // reaches the hub's services again when it runs.
  Manager::CallLater(*this, [] { StartDeathCameraTransition(); }, 2.5f);
  // No action icon is offered until the player starts again.
  InteractiveButton::SetSystemActive(false);
}

void PlayerManager::StartDeathCameraTransition() {
  // The death window follows the camera's fade; without the effects service it comes at once,
  // or the player could never respawn.
  auto show = [] {
    if (UIManager* u = Manager::ui()) u->ShowDeathMessage();
  };
  if (FXManager* fx = Manager::fx())
    fx->BlendToStrength(4.0f, show);
  else
    show();
}

void PlayerManager::RespawnAtCurrentCheckpoint() {
  const AreaAttributes* area = Manager::currentArea();
  const PlayerData* pd = playerData();
  // Without a record the index is -1, which the range check below rejects. An area with 3 spawn
  // points accepts 0 to 2.
  const int index = pd ? pd->spawnPointIndex : -1;
  // Check before the loading screen goes up: nothing would take it down again.
  if (!area || index < 0 || index >= static_cast<int>(area->playerSpawnPoints.size()) ||
      !motion()) {
    Log().Errorf("[Warning] No spawn point {} to respawn at in area {}", index,
                 area ? area->areaName : std::string("(none)"));
    return;
  }
  RespawnAtSpawnpoint(area->playerSpawnPoints[static_cast<size_t>(index)]);
}

void PlayerManager::RespawnAtSpawnpoint(const SpawnPoint& sp) {
  // Brings back the same player object, so there is no wiring to redo. The loading screen goes up
  // first to cover the jump.
  PlayerMotion* m = motion();
  if (!m) return;
  UIManager* u = Manager::ui();
  if (u) u->ShowLoadingScreen(true);
  PlayerStart();
  m->Warp(sp.pos, sp.rot);
  m->Init();
  // Reset after the warp, so the camera starts from the player's new place and not from where the
  // player died.
  if (CameraManager* c = Manager::cam()) c->Reset();
  if (FXManager* fx = Manager::fx()) fx->ResetColor();
  // The loading screen took the sticks; they come back with the overlay.
  if (u) {
    u->RemoveLoadingScreen([] {
      if (UIManager* ui = Manager::ui()) {
        // Passes on the current gameplay setting instead of plain true, so the sticks stay off if
        // gameplay is disabled by then.
        ui->EnableSticks(ui->gameplayEnabled);
        ui->ShowHUD(1.0f);
      }
    });
  }
}

}  // namespace vorlane
