// Area loading: the loading screen, the scene load, the two restore routines (one object per
// frame each), the completion, and the way back into play.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/addons/FogOfWar.h"
#include "engine/data/SaveFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/ObjectiveManager.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/UISoundType.h"
#include "game/items/ItemManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/IDContainer.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

namespace {

ManagerState* S() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<ManagerState>() : nullptr;
}

engine::Log& Log() {
  return engine::Log::Current();
}

// An area's state file: the auto slot's when it exists, else the shipped initial one. A file
// that can't be read restores nothing (each object keeps its scene state and is logged).
std::optional<engine::SaveFile> OpenAreaFile(engine::World& w, const std::string& autoFile,
                                             const std::string& shippedFile, bool autoExists) {
  // The choice rests on existence alone, so an auto file that exists but can't be read does not
  // fall back to the shipped one.
  return autoExists ? engine::SaveFile::Load(w.paths(), autoFile)
                    : engine::SaveFile::LoadResource(w.paths(), shippedFile);
}

// Objects of the loaded area; templates and pooled objects live in the persistent scene.
bool InLoadedArea(engine::World& w, const engine::Component& c) {
  return c.gameObject().scene() != &w.persistentScene();
}

// The path is joined only after the name passes IsSafeRelative. The error_code overload turns a
// file system error into false instead of an exception, so callers treat it like a missing scene.
bool SceneFileExists(engine::World& w, const std::string& sceneName) {
  std::error_code ec;
  return engine::Paths::IsSafeRelative(sceneName) &&
         std::filesystem::is_regular_file(w.paths().assetsDir() / "scenes" / (sceneName + ".json"),
                                          ec);
}

// The chain is emptied by the swap before anything runs, so each action runs once, and one that
// queues another neither disturbs this loop nor gets it run now: the new entry waits for the next
// RunChain on that chain.
void RunChain(std::vector<std::function<void()>>& chain) {
  if (chain.empty()) return;
  std::vector<std::function<void()>> running;
  running.swap(chain);
  for (auto& action : running)
    if (action) action();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Requests

void Manager::PrefetchStartingArea() {
  Manager* m = instance();
  if (!m) return;
  // While the title hub shows, the scene a new game opens is read ahead; any other load
  // replaces it.
  if (const AreaAttributes* a = FindArea(m->startingAreaName); a && SceneFileExists(m->world(), a->sceneName))
    m->world().scenes().PrefetchScene(a->sceneName);
}

void Manager::GoToArea(std::string_view areaName, int spawnPointIndex) {
  ManagerState* s = S();
  if (!s) return;
  // Spawn point and area go into the record before WriteSlot, so the auto slot already names the
  // destination. The write also has to precede LoadArea, which switches currentAreaName and begins
  // replacing the scene being left.
  PlayerManager::UpdateSpawnPoint(spawnPointIndex);
  PlayerManager::SetArea(std::string(areaName));
  std::string why;
  const bool saved = WriteSlot(SaveType::Auto, &why);
  if (!saved) Log().Errorf("The game could not be saved: {}", why);
  const bool loading = LoadArea(areaName);
  // The game goes on from the record in memory; the player is told the slot is behind, once
  // the next area is in when one loads.
  if (!saved) TellPlayer({"THE GAME COULD NOT BE SAVED.", why});
  // EnablePlayer turns these effects off at the end of a load. When LoadArea refuses, no load of
  // its own follows to do that, so they are switched on only after it has accepted.
  if (CameraManager* c = cam(); c && loading) c->EnableRetroEffects(true);
}

// True means that a load has begun, not that it has finished: the rest happens over many frames in
// LoadScene and the two restore routines. On a refusal onLoadComplete is dropped without being
// called.
bool Manager::LoadArea(std::string_view areaName, OnAreaObjectsLoadedDelegate onLoadComplete) {
  ManagerState* s = S();
  Manager* m = instance();
  if (!s || !m) return false;
  const AreaAttributes* record = FindArea(areaName);
  // Refused while nothing has changed yet, so the game stays where it is instead of behind a
  // loading screen that never goes.
  if (!record) {
    Log().Errorf("[Warning] No area named \"{}\" in the area table; it can't be loaded.", areaName);
    return false;
  }
  if (!SceneFileExists(m->world(), record->sceneName)) {
    Log().Errorf("[Warning] The scene \"{}\" of area {} does not exist; it can't be loaded.",
                 record->sceneName, areaName);
    return false;
  }
  // Stays true until OnLoaded clears it, after the player hub has reported back. The gameplay flag
  // and the sound switched off below are restored later still, in EnablePlayer.
  s->loading = true;
  UIManager* u = ui();
  if (u) u->gameplayEnabled = false;
  if (CameraManager* c = cam()) c->initialized = false;
  if (u) u->playingIntro = m->newGame;
  Log().Infof("$N- Loading Area: {} ; New Game: {}", s->currentAreaName, engine::BoolName(m->newGame));
  Log().Infof("$N- Current area name: {} ; Loading Area: {}", s->currentAreaName, areaName);
  if (EnemySpawnManager* e = enemyList()) e->LoadNewScene();
  if (AudioManager* a = audioManager()) a->MuteSound(true);
  if (u) u->ShowLoadingScreen(true);
  // The scene file is read and parsed on a worker while the loading screen waits.
  m->world().scenes().PrefetchScene(record->sceneName);

  // Init works on a copy, so the record in the area table stays as it was and every load of the
  // area starts from the same data.
  AreaAttributes area = *record;
  area.Init();
  s->currentArea = std::move(area);
  s->currentAreaName = s->currentArea->areaName;
  PlayerManager::SetArea(s->currentAreaName);

  s->currentScene = s->currentArea->sceneName;
  // A load started over another one replaces it.
  s->completionPending = false;
  // All three must stop, not just LoadScene: the new LoadScene starts its restores only after a
  // wait and the scene load, and until then an older restore would go on writing the loaded flags
  // and the object list of an area being left.
  m->StopRoutine("LoadScene");
  m->StopRoutine("LoadInteractiveObjects");
  m->StopRoutine("LoadEnemies");
  m->StartRoutine(m->LoadScene(s->currentScene), "LoadScene");
  // Queued before this load's restore adds its own entries, so it runs ahead of their
  // OnAreaLoadedComplete calls. All of them run in OnLoadComplete, before the player is placed.
  if (onLoadComplete) s->onAreaObjectsLoadedComplete.push_back(std::move(onLoadComplete));
  return true;
}

// Waits for the scene, then starts both restores side by side; whichever ends last calls
// OnLoadComplete. The name is taken by value because the coroutine outlives the LoadArea call, and
// currentScene may change while it is suspended.
engine::Routine Manager::LoadScene(std::string sceneName) {
  co_await engine::WaitForSeconds{1.0f};
  std::shared_ptr<engine::AsyncOperation> op = world().scenes().LoadSceneAsync(sceneName);
  while (op && !op->isDone() && !op->failed()) co_await engine::NextFrame{};
  ManagerState& s = world().System<ManagerState>();
  if (!op || op->failed()) {
    world().log().Errorf("The scene \"{}\" of area {} could not be loaded", sceneName,
                         s.currentAreaName);
    ReturnToTitle("THE AREA COULD NOT BE LOADED.");
    co_return;
  }
  if (s.showTraces) world().log().Infof("$N- Loading Objects for area: {}", s.currentAreaName);
  world().log().Infof("manager instance: {}", gameObject().name());
  // Must be set before the restores start: InitEnemies reads it to decide who owns the completion,
  // and each restore checks it at its end. It is still false on the failure path above, so a
  // failed scene load never completes.
  s.completionPending = true;
  StartRoutine(LoadInteractiveObjects(s.currentAreaName), "LoadInteractiveObjects");
  const PlayerData* pd = PlayerManager::playerData();
  InitEnemies(s.currentAreaName, pd ? pd->gamePhase : 1, true);
}

// ---------------------------------------------------------------------------------------------
// The two restore routines

engine::Routine Manager::LoadInteractiveObjects(std::string areaName) {
  // For an area named "Docks" the auto file is "Auto/DocksSave.txt" and the shipped one
  // "DocksInteractiveObjects.bytes". The file is opened once, before the loop, so every object is
  // restored from the same contents although the loop spans many frames.
  engine::World& w = world();
  ManagerState& s = w.System<ManagerState>();
  s.interactiveObjectsLoaded = false;
  const std::string autoFile = "Auto/" + areaName + "Save.txt";
  const std::string shippedFile = areaName + "InteractiveObjects.bytes";
  const bool autoExists = engine::SaveFile::Exists(w.paths(), autoFile);
  w.log().Infof("Interactive objects auto-save exists: {}", engine::BoolName(autoExists));
  w.log().Infof("LOADING FILE: {}", autoExists ? autoFile : shippedFile);
  const std::optional<engine::SaveFile> file = OpenAreaFile(w, autoFile, shippedFile, autoExists);

  // Held as Refs because the loop gives up control after each container and an object may be
  // destroyed in between; a dead Ref is then skipped instead of followed.
  std::vector<engine::Ref<IDContainer>> containers;
  for (IDContainer* c : w.FindObjectsOfType<IDContainer>(true))
    if (InLoadedArea(w, *c)) containers.emplace_back(c);
  std::vector<engine::Ref<InteractiveBase>> restored;
  // Emptied now and filled only after the loop, so GetInteractiveObject finds nothing while the
  // restore is running rather than a half-built list.
  s.interactiveObjects.clear();

  for (const engine::Ref<IDContainer>& container : containers) {
    InteractiveBase* obj = container ? container->obj.Get() : nullptr;
    if (obj) {
      // The container's id overwrites the object's own, even when it is empty. An object with an
      // empty id is then left out of the restore, since its tag would be just "state".
      obj->id = container->id;
      if (!obj->id.empty()) {
        const std::string& name = container->gameObject().name();
        w.log().Infof("$N- Initializing Interactive Object[id: {}] - {}", obj->id, name);
        const std::string tag = obj->id + "state";
        // An id of "12" is looked up as "12state". With no file or no such tag the result is a
        // default one, which ends in the NOT found branch; WrongType is kept apart because there
        // the entry exists but can't be used.
        const engine::SaveResult<std::string> saved =
            file && file->Has(tag) ? file->Get<std::string>(tag) : engine::SaveResult<std::string>{};
        if (saved.status == engine::SaveStatus::WrongType) {
          // Logged by the read; the object keeps the state it has in the scene.
          w.log().Errorf("Interactive Object[{}] ID[{}] has no usable saved state", name, obj->id);
        } else if (saved) {
          const std::string& state = saved.value;
          w.log().Infof("$N- Initializing Interactive Object[id: {}]: {} state: {}", obj->id,
                        obj->gameObject().name(), state);
          obj->Init(state);
          // Only objects with a usable saved state get here, so GetInteractiveObject and
          // InteractiveObjects don't know the others, although they stand in the scene.
          restored.emplace_back(obj);
          engine::Ref<InteractiveBase> ref(obj);
          // The callback runs frames later, in OnLoadComplete, so it holds a Ref and checks it:
          // the object may be gone by then.
          s.onAreaObjectsLoadedComplete.push_back([ref] {
            if (ref) ref->OnAreaLoadedComplete();
          });
        } else {
          w.log().Errorf("Interactive Object[{}] ID[{}] NOT found", name, obj->id);
        }
      }
    }
    // Reached for skipped containers too, so the restore takes one frame per container: 120
    // containers need 120 frames, however many have a state.
    co_await engine::NextFrame{};
  }

  s.interactiveObjects = std::move(restored);
  w.log().Infof("Initialized Interactive Objects - COUNT: {}", s.interactiveObjects.size());
  s.interactiveObjectsLoaded = true;
  co_await engine::NextFrame{};
  // Both routines set their flag, wait a frame and then test. If they end in the same frame, both
  // see both flags set; the first clears completionPending, so the second does not call
  // OnLoadComplete again.
  if (s.enemiesLoaded && s.completionPending) {
    s.completionPending = false;
    OnLoadComplete();
  }
}

void Manager::InitEnemies(std::string_view areaName, int gamePhase, bool loadGame) {
  Manager* m = instance();
  ManagerState* s = S();
  if (!m || !s) return;
  // A phase change in the middle of an area load replaces the load's own restore, so it takes
  // over the load's completion too.
  if (s->completionPending) loadGame = true;
  // Stopping the running restore first means two of them never work on the enemy areas at once.
  // LoadEnemies resets enemiesLoaded itself, so a stopped run leaves nothing to tidy up here.
  m->StopRoutine("LoadEnemies");
  m->StartRoutine(m->LoadEnemies(std::string(areaName), gamePhase, loadGame), "LoadEnemies");
}

engine::Routine Manager::LoadEnemies(std::string areaName, int gamePhase, bool loadGame) {
  engine::World& w = world();
  ManagerState& s = w.System<ManagerState>();
  s.enemiesLoaded = false;
  const std::string autoFile = "Auto/" + areaName + "EnemySave.txt";
  const bool autoExists = engine::SaveFile::Exists(w.paths(), autoFile);
  w.log().Infof("Enemy area auto-save exists: {}", engine::BoolName(autoExists));
  const std::optional<engine::SaveFile> file =
      OpenAreaFile(w, autoFile, areaName + "Enemy.bytes", autoExists);
  // Without a spawn manager, or with no area for this phase, the list stays empty. The routine
  // still sets enemiesLoaded below, so the area load can complete.
  std::vector<engine::Ref<EnemyArea>> areas;
  if (EnemySpawnManager* e = enemyList())
    for (EnemyArea* a : e->ActivateEnemyAreas(gamePhase)) areas.emplace_back(a);

  for (const engine::Ref<EnemyArea>& area : areas) {
    if (area) {
      const std::string tag = area->areaId + "state";
      const engine::SaveResult<std::string> saved =
          file && file->Has(tag) ? file->Get<std::string>(tag) : engine::SaveResult<std::string>{};
      if (saved) {
        area->Init(saved.value);
      } else if (saved.status == engine::SaveStatus::WrongType) {
        // Logged by the read; the area keeps its initial state, and so does the next save.
        w.log().Warningf("ENEMY AREA[{}] has no usable saved state; it keeps its initial one",
                         area->areaId);
      } else {
        w.log().Warningf("ENEMY AREA[{}] NOT FOUND", area->areaId);
      }
    }
    co_await engine::NextFrame{};
  }

  s.enemiesLoaded = true;
  co_await engine::NextFrame{};
  // A restore for a phase change during play has loadGame false and nothing pending, so it ends
  // here without placing the player a second time.
  if (s.interactiveObjectsLoaded && loadGame && s.completionPending) {
    s.completionPending = false;
    OnLoadComplete();
  }
}

// ---------------------------------------------------------------------------------------------
// Completion and the way back into play

void Manager::OnLoadComplete() {
  engine::World& w = world();
  ManagerState& s = w.System<ManagerState>();
  // Searched for only while no weather object is held. The search includes inactive objects
  // because the weather is switched off indoors and would otherwise not be found.
  if (!s.weather) {
    if (engine::GameObject* weather = w.FindIncludingInactive("_Weather")) {
      s.weather = weather;
      engine::Transform* rain = weather->transform().Find("Rain");
      s.rain = rain ? &rain->gameObject() : nullptr;
    }
  }
  if (ItemManager* items = itemManager(); items && s.currentArea)
    items->LoadAmmoTable(s.currentArea->containerAmmo);
  // Both restores have ended, so a callback may look up other interactive objects and find them
  // with their state already applied. The ammo table is loaded before this too.
  RunChain(s.onAreaObjectsLoadedComplete);
  w.System<engine::FogOfWar>().Enable();
  if (AudioManager* a = audioManager()) a->Init();

  PlayerData* pd = PlayerManager::playerData();
  const PlayerManager::SpawnPoint* sp = currentSpawnPoint();
  // With three spawn points and an index of 7, currentSpawnPoint gives null, the record is set to
  // 0 and the second call finds the first point. The corrected index stays in the record and is
  // the one ActivateCheckPoint uses. An area without spawn points ends with a default SpawnPoint.
  if (!sp) {
    w.log().Errorf("[Warning] Area {} has no spawn point {}; the player starts at the first one.",
                   s.currentAreaName, pd ? pd->spawnPointIndex : -1);
    if (pd) pd->spawnPointIndex = 0;
    sp = currentSpawnPoint();
  }
  const PlayerManager::SpawnPoint spawnPoint = sp ? *sp : PlayerManager::SpawnPoint{};
  s.isOutside = spawnPoint.spawnOutdoors;
  // The start phase is included and the end phase is not: with the defaults 4 and 7 it rains in
  // phases 4, 5 and 6.
  if (s.rain && pd)
    s.rain->SetActive(rainStartPhase <= pd->gamePhase && pd->gamePhase < rainEndPhase);
  ActivateCheckPoint(pd ? pd->spawnPointIndex : 0);
  w.log().Infof("$N  SPAWN PT: {}", spawnPoint.description);

  PlayerManager* hub = PlayerManager::instance();
  if (!hub) {
    w.log().Error("No player hub: the area is loaded but the player can't be placed");
    return;
  }
  hub->InitGameplay(spawnPoint, [this] {
    ManagerState& st = world().System<ManagerState>();
    // Set directly, not through EnableWeather: isOutside already holds the new value, so
    // EnableWeather would see no change and leave the object as it was.
    if (st.weather) st.weather->SetActive(st.isOutside);
    OnLoaded();
  });
}

void Manager::OnLoaded() {
  ManagerState& s = world().System<ManagerState>();
  // These delegates run while loading() is still true and before the switch to Play.
  RunChain(s.onLoadedDelegates);
  s.loading = false;
  SwitchTo(GameState::Play);
  LockControls(true);
  PlayerManager::SetPlayerAnim(newGame);
  if (CameraManager* c = cam()) c->Init(s.isOutside);
  UIManager* u = ui();
  // EnablePlayer is handed over as a callback, so play begins only when the loading screen or the
  // story is done. The same condition is passed on to PlayerManager in EnablePlayer; keep the two
  // in step.
  if (!newGame || skipIntro) {
    if (u) u->RemoveLoadingScreen([] { EnablePlayer(); });
  } else {
    world().log().Info("$N- New game: the intro story");
    if (u) {
      u->ShowStory(introLeadIn, [] { EnablePlayer(); });
    } else {
      EnablePlayer();
    }
    CallLater(
        *this, [] { PlayIntroSound(); }, introSoundDelay);
  }
}

void Manager::EnablePlayer() {
  Manager* m = instance();
  if (!m) return;
  if (AudioManager* a = audioManager()) a->MuteSound(false);
  PlayerManager::EnablePlayer(m->newGame && !m->skipIntro);
  if (EnemySpawnManager* e = enemyList()) e->Init();
  if (UIManager* u = ui()) {
    u->gameplayEnabled = true;
    u->EnableSticks(true);
  }
  if (CameraManager* c = cam()) c->EnableRetroEffects(false);
  if (ObjectiveManager* objectives = PlayerManager::objectiveManager()) {
    // The lambda holds a plain pointer, which is sound only because objectives is also the owner:
    // CallLater drops the call if it is gone within that second.
    CallLater(
        *objectives, [objectives] { objectives->LateInit(); }, 1.0f);
  }
  if (ManagerState* s = S()) {
    std::vector<std::vector<std::string>> waiting;
    waiting.swap(s->messagesAfterLoad);
    for (std::vector<std::string>& lines : waiting) {
      // Logged before the lines are moved into the window. Without a message window the log is the
      // only place they appear, since the queue has already been emptied.
      for (const std::string& line : lines) Log().Infof("Message shown: {}", line);
      if (UIManager* u = ui(); u && u->messageWindow)
        u->ShowMessageWindow(std::move(lines), MessageButtonState::OK, {}, true);
    }
  }
}

void Manager::StartGame() {
  if (UIManager* u = ui()) u->playingIntro = false;
  // Cleared here and not in OnLoaded, because EnablePlayer still reads it after the load, and the
  // next LoadArea copies it into playingIntro.
  if (Manager* m = instance()) m->newGame = false;
  LockControls(false);
}

void Manager::PlayIntroSound() {
  Manager* m = instance();
  if (AudioManager* a = audioManager()) {
    // LoadArea muted the sound and EnablePlayer may not have run yet while the story shows, so the
    // intro has to unmute for itself.
    a->MuteSound(false);
    a->PauseSounds(AudioSourceType::Ambience, true);
    if (m && !m->phaseCutAudioClip.empty()) a->PlayUISound(UISoundType::Start);
  }
}

// Runs once, at the end of the next load. One added during play, or by another delegate, waits for
// the load after that moment.
void Manager::AddOnLoadedDelegate(OnLoadedDelegate del) {
  if (ManagerState* s = S()) s->onLoadedDelegates.push_back(std::move(del));
}

void Manager::EnableWeather(bool doEnable) {
  ManagerState* s = S();
  if (!s) return;
  // The object is touched only on a change, but the flag is stored even without a weather object,
  // so isOutside() stays right.
  if (doEnable != s->isOutside && s->weather) s->weather->SetActive(doEnable);
  s->isOutside = doEnable;
}

// ---------------------------------------------------------------------------------------------
// Area state

const AreaAttributes* Manager::currentArea() {
  // The pointer leads into the state's own copy, which the next LoadArea overwrites; don't keep it
  // across a load.
  ManagerState* s = S();
  return s && s->currentArea ? &*s->currentArea : nullptr;
}

const std::string& Manager::areaName() {
  static const std::string none;
  ManagerState* s = S();
  return s ? s->currentAreaName : none;
}

bool Manager::loading() {
  return S() && S()->loading;
}
bool Manager::isOutside() {
  return S() && S()->isOutside;
}

const PlayerManager::SpawnPoint* Manager::currentSpawnPoint() {
  const AreaAttributes* area = currentArea();
  const PlayerData* pd = PlayerManager::playerData();
  // Valid indices run from 0 to size - 1. The negative test comes before the cast to size_t, which
  // would turn -1 into a huge index.
  if (!area || !pd || pd->spawnPointIndex < 0 ||
      pd->spawnPointIndex >= static_cast<int>(area->playerSpawnPoints.size())) {
    return nullptr;
  }
  return &area->playerSpawnPoints[static_cast<size_t>(pd->spawnPointIndex)];
}

bool Manager::isSpawnOutside() {
  const PlayerManager::SpawnPoint* sp = currentSpawnPoint();
  return sp && sp->spawnOutdoors;
}

std::string Manager::GetSpawnPointName(int index) {
  const AreaAttributes* area = currentArea();
  Log().Infof("Get spawn point name: {}", index);
  if (!area || index < 0 || index >= static_cast<int>(area->playerSpawnPoints.size())) return {};
  return area->playerSpawnPoints[static_cast<size_t>(index)].description;
}

std::string Manager::GetCurrentSpawnPointName() {
  const PlayerData* pd = PlayerManager::playerData();
  return GetSpawnPointName(pd ? pd->spawnPointIndex : 0);
}

InteractiveBase* Manager::GetInteractiveObject(std::string_view id) {
  if (ManagerState* s = S()) {
    for (const engine::Ref<InteractiveBase>& obj : s->interactiveObjects)
      if (obj && obj->id == id) return obj.Get();
  }
  Log().Warningf("[Warning] InteractiveObject with id[{}] not found.", id);
  return nullptr;
}

// Objects destroyed since the restore are left out. The result holds plain pointers, so use it at
// once and don't store it over frames.
std::vector<InteractiveBase*> Manager::InteractiveObjects() {
  std::vector<InteractiveBase*> out;
  if (ManagerState* s = S())
    for (const engine::Ref<InteractiveBase>& obj : s->interactiveObjects)
      if (obj) out.push_back(obj.Get());
  return out;
}

}  // namespace vorlane
