/*
 * Ties the game together: one Manager claims the slot in ManagerState, and the static methods
 * reach services, state and clock through the current World's systems. Update steps the game clock
 * before it handles play input, FixedUpdate moves the camera and then the revealer, and SwitchTo
 * drives pausing, time scale and screen effects. Without a current World the service getters
 * return null and the state and clock readers return None, false or zero. LoadSharedAssets must
 * have succeeded before the spawn calls without a pool argument can return an object.
 */
#include "game/core/Manager.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/data/Resources.h"
#include "engine/data/SaveFile.h"
#include "engine/input/Input.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/World.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/core/GameClock.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/core/TimeStamp.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/fx/FXManager.h"
#include "game/items/ItemManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Manager)

namespace {

constexpr int TARGET_FRAME_RATE = 30;
constexpr float CLOSE_PAUSE_MENU_DELAY = 0.25f;

// Looked up on each call and not cached, so it follows whichever World is current.
ManagerState* S() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<ManagerState>() : nullptr;
}

GameClock* Clock() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<GameClock>() : nullptr;
}

engine::Log& Log() {
  return engine::Log::Current();
}

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// The chain is swapped out before it runs, so each action runs once, and one that an action
// appends waits for the next run. Empty functions are skipped.
void RunChain(std::vector<std::function<void()>>& chain) {
  std::vector<std::function<void()>> running;
  running.swap(chain);
  for (auto& action : running)
    if (action) action();
}

}  // namespace

void Manager::Read(engine::Fields& f) {
  f.ref("rootObject", rootObject)
      .ref("playerRevealer", playerRevealer)
      .field("predictionTime", predictionTime)
      .field("forwardAmount", forwardAmount)
      .field("rainStartPhase", rainStartPhase)
      .field("rainEndPhase", rainEndPhase)
      .field("introSoundDelay", introSoundDelay)
      .field("phaseCutAudioClip", phaseCutAudioClip)
      .field("introLeadIn", introLeadIn)
      .field("phaseLeadIns", phaseLeadIns)
      .field("skipIntro", skipIntro)
      .field("debugBypassStartup", debugBypassStartup)
      .ref("debugSpawnPoint", debugSpawnPoint)
      .field("sharedSpawnPoolName", sharedSpawnPoolName)
      .field("interactiveObjectsParentName", interactiveObjectsParentName)
      .field("staticObjectsParentName", staticObjectsParentName)
      .field("areas", areas_)
      .field("startingAreaName", startingAreaName)
      .ref("mainMenuParticleSystem", mainMenuParticleSystem);
}

// ---------------------------------------------------------------------------------------------
// Creation and start-up

void Manager::Awake() {
  ManagerState& s = world().System<ManagerState>();
  world().log().Infof("Instance: {}",
                      s.instance ? s.instance->gameObject().name() : std::string("null"));
  if (s.instance && s.instance.Get() != this) {
    // The root scene was loaded again: this copy's tree goes, the running one stays as it is.
    engine::GameObject* parent = gameObject().ParentObject();
    world().DestroyImmediate(parent ? parent : &gameObject());
    world().time().targetFrameRate = TARGET_FRAME_RATE;
    return;
  }
  s.instance = this;
  s.xform = &transform();
  s.camera = GetComponent<CameraManager>();
  s.audioManager = GetComponent<AudioManager>();
  s.uiManager = GetComponent<UIManager>();
  s.fxManager = GetComponent<FXManager>();
  s.enemyManager = GetComponent<EnemySpawnManager>();
  if (engine::GameObject* items = world().FindWithTag("ItemManager")) {
    s.itemManager = items->GetComponent<ItemManager>();
  }
  if (rootObject) world().DontDestroyOnLoad(rootObject.Get());
  // The first frame's duration counts from here and leaves out the time spent before this point.
  world().System<GameClock>().MarkLastFrame();
  // The name index is built once per ManagerState and holds copies, so FindArea returns pointers
  // to these and not into areas_. If two areas share a name, the later one wins.
  if (!s.areasByNameBuilt) {
    s.areasByNameBuilt = true;
    for (const AreaAttributes& a : areas_) s.areasByName[a.areaName] = a;
  }
  world().time().targetFrameRate = TARGET_FRAME_RATE;
  // From the start: the worker reads while the rest of the title scene wakes.
  PrefetchStartingArea();
}

void Manager::Start() {
  if (initialized_) return;
  world().log().Info("Vorlane: This log will be displayed only in debug build");
  SwitchTo(GameState::MainMenu);
  if (UIManager* u = ui()) u->Init();
  StartRoutine(LoadSaveInfo(), "LoadSaveInfo");
  initialized_ = true;
}

engine::Routine Manager::LoadSaveInfo() {
  // Recovery comes before the slot info is read, and the display comes last, so what is shown
  // follows from the recovered slots.
  RecoverSlots();
  RefreshSaveInfo();
  ShowSlots();
  co_await engine::NextFrame{};
}

// ---------------------------------------------------------------------------------------------
// The frame and the physics step

void Manager::Update() {
  ManagerState& s = world().System<ManagerState>();
  // Cleared at the start of each frame, so movement input from an earlier frame does not carry
  // over.
  s.keyboardInput = engine::Vec3(0.0f);
  s.isKeyboardMovement = false;

  // Stepped in every state, because deferred calls such as the delayed closing of the pause menu
  // must run while the time scale is 0. Those calls may switch the state, so it is tested only
  // afterwards.
  world().System<GameClock>().Step();

  if (s.state == GameState::Play) {
    CameraManager* c = cam();
    if (c) c->UpdateColliders();
    if (PlayerData* pd = PlayerManager::playerData())
      pd->UpdateTimePlayed(world().time().deltaTime());
    if (s.isOutside && s.weather && c) s.weather->transform().SetPosition(c->targetPosition);
    PlayerMotion* motion = PlayerManager::motion();
    if (motion && (motion->allowInput || motion->grabbed())) {
      engine::Input& input = world().input();
      // A grab takes the controls away, but its push-away is this button.
      if (input.GetButtonDown("Melee")) {
        if (UIManager* u = ui()) u->ActivateMelee();
      }
      // Pause and reload need allowInput itself, so neither is accepted during a grab that has
      // taken the controls away.
      if (motion->allowInput && input.GetButtonDown("Pause")) OnPause();
      if (motion->allowInput && input.GetButtonDown("Reload")) {
        if (GunManager* g = PlayerManager::gunManager()) g->OnReload();
      }
    }
  } else if (s.state == GameState::InGamePause) {
    // The time scale is 0 in this state, so the camera is updated from the frame and not left to
    // the physics step.
    if (CameraManager* c = cam()) c->UpdateCamera();
  }
}

void Manager::FixedUpdate() {
  world().System<GameClock>().FixedStep();
  // The physics clock has already stepped by now, so steps skipped while pausing do not pile up
  // into the next step's duration.
  if (world().System<ManagerState>().pausing) return;
  if (CameraManager* c = cam()) c->UpdateCamera();
  PlaceRevealer();
}

void Manager::PlaceRevealer() {
  // In play the revealer leads the player: the predicted position plus the forward direction times
  // speed ratio times forwardAmount. A ratio of 0.5 with an amount of 4 puts it 2 units further
  // ahead; a ratio of 0, also used when there is no motion component, adds nothing. During an
  // in-game pause it sits at the camera root, and in other states it stays where it was.
  if (!playerRevealer) return;
  const GameState st = state();
  if (st == GameState::Play) {
    engine::Transform* player = PlayerManager::playerTransform();
    if (!player) return;
    PlayerMotion* motion = PlayerManager::motion();
    const float ratio = motion ? motion->GetSpeedRatio() : 0.0f;
    playerRevealer->transform().SetPosition(PlayerManager::FuturePosition(predictionTime) +
                                            player->forward() * ratio * forwardAmount);
  } else if (st == GameState::InGamePause) {
    CameraManager* c = cam();
    if (c && c->camRoot()) playerRevealer->transform().SetPosition(c->camRoot()->position());
  }
}

// ---------------------------------------------------------------------------------------------
// The instance and its services

Manager* Manager::instance() {
  ManagerState* s = S();
  if (!s) return nullptr;
  // With no live instance recorded, the scene is searched and the result stored. Several matches
  // log an error and the first is taken; no match logs an error and gives null.
  if (!s->instance) {
    auto all = engine::World::Current()->FindObjectsOfType<Manager>(true);
    if (all.size() > 1) {
      Log().Error("[Singleton] There should never be more than 1 Manager!");
    } else if (all.empty()) {
      Log().Error("Manager not found in scene.");
    }
    if (!all.empty()) s->instance = all.front();
  }
  return s->instance.Get();
}

CameraManager* Manager::cam() {
  return S() ? S()->camera.Get() : nullptr;
}
AudioManager* Manager::audioManager() {
  return S() ? S()->audioManager.Get() : nullptr;
}
UIManager* Manager::ui() {
  return S() ? S()->uiManager.Get() : nullptr;
}
FXManager* Manager::fx() {
  return S() ? S()->fxManager.Get() : nullptr;
}
EnemySpawnManager* Manager::enemyList() {
  return S() ? S()->enemyManager.Get() : nullptr;
}
ItemManager* Manager::itemManager() {
  return S() ? S()->itemManager.Get() : nullptr;
}
engine::SpawnPool* Manager::SharedSpawnPool() {
  return S() ? S()->sharedSpawnPool.Get() : nullptr;
}

bool Manager::GamepadConnected() {
  UIManager* u = ui();
  return u && u->controllerConnected;
}

engine::Vec3 Manager::keyboardInput() {
  return S() ? S()->keyboardInput : engine::Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// State and pause

GameState Manager::state() {
  return S() ? S()->state : GameState::None;
}
bool Manager::paused() {
  return S() && S()->paused;
}
bool Manager::pausing() {
  return S() && S()->pausing;
}
void Manager::SetPausing(bool pausing) {
  // While this flag is set, FixedUpdate leaves the camera and the revealer alone. Ending an
  // in-game pause clears it.
  if (ManagerState* s = S()) s->pausing = pausing;
}

void Manager::SwitchTo(GameState gState) {
  ManagerState* s = S();
  if (!s) return;
  Log().Infof("$N- Switch Game State to: {}  Last state: {}", engine::EnumToString(gState),
              engine::EnumToString(s->state));
  // Switching to the current state does nothing beyond the log line. Otherwise the new state is
  // stored before anything else is called, so code reached from here already sees it through
  // state().
  if (gState == s->state) return;
  const GameState last = s->state;
  s->state = gState;
  if (Manager* m = s->instance.Get(); m && m->mainMenuParticleSystem) {
    m->mainMenuParticleSystem->SetActive(gState == GameState::PauseScreen);
  }

  engine::Time& time = engine::World::Current()->time();
  UIManager* u = ui();
  CameraManager* c = cam();
  switch (gState) {
    case GameState::MainMenu:
      if (u) u->InitMainMenu();
      LockControls(true);
      if (c) c->EnableRetroEffects(true);
      break;
    case GameState::Play:
      if (u) u->ApplySettings();
      // What has to be undone depends on the state being left: both pause menu states go through
      // UnPause, an in-game pause has its own path, and coming from MainMenu or None needs
      // neither.
      if (last == GameState::PauseMenu || last == GameState::PauseScreen) {
        UnPause();
        if (c) c->EnableRetroEffects(false);
        if (Health* h = PlayerManager::playerHealth()) h->OnUnpause();
      } else if (last == GameState::InGamePause) {
        InGamePause(false);
        if (c) c->EnableRetroEffects(false);
      }
      // A reset asked for through OnResetPlayer waits until play begins, after the pause is lifted
      // but before the time scale returns to 1.
      if (s->resetPlayer) ResetPlayerStats();
      time.SetTimeScale(1.0f);
      break;
    case GameState::InGamePause:
      if (c) c->EnableRetroEffects(true);
      InGamePause(true);
      time.SetTimeScale(0.0f);
      break;
    case GameState::PauseMenu:
    case GameState::PauseScreen:
      Pause();
      time.SetTimeScale(0.0f);
      if (c) c->EnableRetroEffects(true);
      break;
    case GameState::None:
      break;
  }
}

void Manager::OnPause() {
  if (state() == GameState::MainMenu) return;
  // The choice follows the paused flag and not the state. An in-game pause sets that flag too, so
  // calling this during one leads back to Play.
  SwitchTo(paused() ? GameState::Play : GameState::PauseMenu);
  Log().Infof("$N ON PAUSE! ... paused: {}", TrueFalse(paused()));
}

void Manager::ClosePauseMenu() {
  Log().Info("close pause!");
  // The delay is counted in real seconds, so it passes although the time scale is 0. The call has
  // no owner and toggles whatever state it finds when it falls due.
  CallLater([] { OnPause(); }, CLOSE_PAUSE_MENU_DELAY);
}

void Manager::Pause() {
  PlayerManager::OnPause(true);
  if (UIManager* u = ui()) u->ShowPauseMenu();
  if (ManagerState* s = S()) s->paused = true;
  if (AudioManager* a = audioManager()) a->PauseAllSounds(true);
}

void Manager::UnPause() {
  if (ManagerState* s = S()) s->paused = false;
  if (UIManager* u = ui()) u->HidePauseMenu();
  PlayerManager::OnPause(false);
  if (AudioManager* a = audioManager()) a->PauseAllSounds(false);
}

void Manager::InGamePause(bool doPause) {
  ManagerState* s = S();
  // Entering or leaving twice does nothing, and neither does entering while the pause menu has
  // already set the flag.
  if (!s || doPause == s->paused) return;
  s->paused = doPause;
  if (!doPause) s->pausing = false;
  PlayerManager::InGamePause(s->paused);
  // Only sound effects are paused here, whereas Pause stops all sounds.
  if (AudioManager* a = audioManager()) a->PauseSounds(AudioSourceType::SoundEffect, s->paused);
}

void Manager::LockControls(bool doLock) {
  if (UIManager* u = ui()) u->EnableGUI(!doLock);
}

void Manager::OnStatChange() {
  if (PlayerData* pd = PlayerManager::playerData()) {
    pd->RefreshArmor();
    pd->RefreshMeleeDamage();
    // The body's health follows the worn health and regeneration bonuses too.
    pd->RefreshHealth();
  }
  if (UIManager* u = ui()) u->RefreshStatWindow();
}

void Manager::OnResetPlayer() {
  if (ManagerState* s = S()) s->resetPlayer = true;
}

void Manager::ResetPlayerStats() {
  if (PlayerManager* hub = PlayerManager::instance()) hub->ResetPlayerStats();
  // Cleared here so that one request resets the stats once and not on every return to play.
  if (ManagerState* s = S()) s->resetPlayer = false;
}

void Manager::OnDeath() {
  RemoveConfirmListeners();
  RemoveCancelListeners();
}

ActionList& Manager::OnConfirmEvent() {
  // Gives callers a valid list to work on when there is no current World, so they need no null
  // check.
  static ActionList none;
  return S() ? S()->onConfirmEvent : none;
}

ActionList& Manager::OnCancelEvent() {
  static ActionList none;
  return S() ? S()->onCancelEvent : none;
}

void Manager::RemoveConfirmListeners() {
  OnConfirmEvent().Clear();
}
void Manager::RemoveCancelListeners() {
  OnCancelEvent().Clear();
}

// ---------------------------------------------------------------------------------------------
// The game clock

float Manager::time() {
  return Clock() ? Clock()->time() : 0.0f;
}
float Manager::deltaTime() {
  return Clock() ? Clock()->deltaTime() : 0.0f;
}
float Manager::fixedDeltaTime() {
  return Clock() ? Clock()->fixedDeltaTime() : 0.0f;
}

void Manager::CallLater(std::function<void()> a, float t) {
  // Without a current World the call is dropped, not queued.
  if (GameClock* c = Clock()) c->CallLater(std::move(a), t);
}

void Manager::CallLater(engine::Object& owner, std::function<void()> a, float t) {
  if (GameClock* c = Clock()) c->CallLater(owner, std::move(a), t);
}

// ---------------------------------------------------------------------------------------------
// The shared object pool

void Manager::LoadSharedAssets() {
  ManagerState* s = S();
  // A pool already in place ends the call at once. The reference is stored only at the very end,
  // so a missing template or one without a pool component leaves nothing recorded and a later call
  // tries again.
  if (!s || s->sharedSpawnPool) return;
  engine::World& w = *engine::World::Current();
  Manager* m = instance();
  const std::string name = m ? m->sharedSpawnPoolName : std::string("sharedSpawnPool");
  const engine::Template* t = w.resources().LoadTemplate(name);
  if (!t) {
    w.log().Errorf("The shared pool resource \"{}\" does not exist", name);
    return;
  }
  engine::GameObject* go = w.Instantiate(*t);
  engine::SpawnPool* pool = go ? go->GetComponent<engine::SpawnPool>() : nullptr;
  if (!pool) {
    w.log().Errorf("The resource \"{}\" carries no object pool", name);
    if (go) w.Destroy(go);
    return;
  }
  s->sharedSpawnPool = pool;
}

namespace {

engine::SpawnPool* SharedOrLog() {
  engine::SpawnPool* pool = Manager::SharedSpawnPool();
  // A spawn or despawn before the pool is loaded logs an error each time; the spawn calls then
  // return null.
  if (!pool) Log().Error("No shared spawn pool is loaded");
  return pool;
}

}  // namespace

engine::Transform* Manager::Spawn(const engine::Template& t, engine::Vec3 position,
                                  engine::Quat rotation) {
  engine::SpawnPool* pool = SharedOrLog();
  return pool ? pool->Spawn(t, position, rotation) : nullptr;
}

engine::Transform* Manager::Spawn(engine::SpawnPool& pool, const engine::Template& t,
                                  engine::Vec3 position, engine::Quat rotation) {
  return pool.Spawn(t, position, rotation);
}

engine::Transform* Manager::Spawn(const engine::Template& t) {
  return Spawn(t, engine::Vec3(0.0f), engine::kIdentity);
}

engine::Transform* Manager::Spawn(std::string_view templateName, engine::Vec3 position,
                                  engine::Quat rotation) {
  engine::SpawnPool* pool = SharedOrLog();
  return pool ? pool->Spawn(templateName, position, rotation) : nullptr;
}

engine::Transform* Manager::Spawn(engine::SpawnPool& pool, std::string_view templateName,
                                  engine::Vec3 position, engine::Quat rotation) {
  return pool.Spawn(templateName, position, rotation);
}

engine::Transform* Manager::Spawn(std::string_view templateName) {
  return Spawn(templateName, engine::Vec3(0.0f), engine::kIdentity);
}

engine::Transform* Manager::Spawn(engine::SpawnPool& pool, std::string_view templateName) {
  return pool.Spawn(templateName, engine::Vec3(0.0f), engine::kIdentity);
}

void Manager::Despawn(engine::Transform* obj) {
  if (engine::SpawnPool* pool = SharedOrLog()) pool->Despawn(obj);
}

void Manager::Despawn(engine::SpawnPool& pool, engine::Transform* obj) {
  pool.Despawn(obj);
}

const engine::Template* Manager::GetTemplate(engine::SpawnPool& pool, std::string_view name) {
  return pool.GetTemplate(name);
}

std::string Manager::TemplateNameOf(engine::SpawnPool& pool, const engine::Transform* obj) {
  return pool.TemplateNameOf(obj);
}

engine::Routine Manager::RemoveAreaObjects(engine::Ref<engine::SpawnPool> pool) {
  // The pool is held by a Ref because it may be destroyed while this routine waits, so it is
  // tested again after every frame. Its own object is destroyed only once no pooled objects are
  // counted any more.
  if (!pool) co_return;
  pool->DespawnAll();
  while (pool && pool->CountAll() > 0) co_await engine::NextFrame{};
  if (pool) world().Destroy(&pool->gameObject());
}

void Manager::DebugStartup() {
  // Starts play without the menu, in a fixed order: shared pool, player, enemies, then the
  // callbacks waiting for the area's objects. Without a debug spawn point, the default position
  // and rotation of SpawnPoint are used.
  LoadSharedAssets();
  PlayerManager::SpawnPoint sp;
  if (debugSpawnPoint) {
    sp.pos = debugSpawnPoint->position();
    sp.rot = debugSpawnPoint->rotation();
  }
  sp.spawnOutdoors = true;
  world().System<ManagerState>().isOutside = true;
  if (PlayerManager* hub = PlayerManager::instance()) hub->InitGameplay(sp, [this] { OnLoaded(); });
  if (EnemySpawnManager* e = enemyList()) e->Init();
  RunChain(world().System<ManagerState>().onAreaObjectsLoadedComplete);
}

// ---------------------------------------------------------------------------------------------
// Easing

float Manager::SpringLerp(float strength, float dTime) {
  // Integrates in steps of one millisecond, so the result depends on the elapsed time and hardly
  // on how it is split into frames. Strength 10 over 0.002 seconds takes two steps: 0.01, then
  // 0.01 + 0.01 * 0.99 = 0.0199. Less than half a millisecond, or a negative time, gives no steps
  // and returns 0.
  const long steps = std::lround(std::nearbyint(dTime * 1000.0f));
  float v = 0.0f;
  // A strength from 0 to 1000 keeps v between 0 and 1; above that a step overshoots 1. The loop
  // grows with the time: one second takes 1000 steps.
  for (long i = 0; i < steps; ++i) v += strength * 0.001f * (1.0f - v);
  return v;
}

float Manager::SpringLerp(float from, float to, float strength, float dTime) {
  // The factor is the share of the distance covered: from 10 to 20 with 0.0199 gives 10.199.
  return from + (to - from) * SpringLerp(strength, dTime);
}

engine::Vec2 Manager::SpringLerp(engine::Vec2 from, engine::Vec2 to, float strength, float dTime) {
  return from + (to - from) * SpringLerp(strength, dTime);
}

engine::Vec3 Manager::SpringLerp(engine::Vec3 from, engine::Vec3 to, float strength, float dTime) {
  return from + (to - from) * SpringLerp(strength, dTime);
}

engine::Quat Manager::SpringLerp(engine::Quat from, engine::Quat to, float strength, float dTime) {
  // The unclamped slerp matches the other overloads, which do not clamp the factor either.
  return engine::SlerpUnclamped(from, to, SpringLerp(strength, dTime));
}

// ---------------------------------------------------------------------------------------------
// Areas

void Manager::SetStartingAreaName(std::string name) {
  world().log().Infof("$N- Setting Starting Area Name: {}", name);
  startingAreaName = std::move(name);
}

std::vector<std::string> Manager::areaNames() const {
  // The extra first entry shifts the rest by one: the area at index 0 of areas_ is at index 1
  // here.
  std::vector<std::string> names{"<None>"};
  for (const AreaAttributes& a : areas_) names.push_back(a.areaName);
  return names;
}

const AreaAttributes* Manager::FindArea(std::string_view areaName) {
  ManagerState* s = S();
  if (!s) return nullptr;
  // Searches the index that Awake fills, so nothing is found before that. The result points into
  // the map, which keeps ownership; an unknown name gives null.
  auto it = s->areasByName.find(areaName);
  return it == s->areasByName.end() ? nullptr : &it->second;
}

}  // namespace vorlane
