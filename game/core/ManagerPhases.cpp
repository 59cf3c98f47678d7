// Game phases with their lead-ins and rain, the end of the game, checkpoints, warps and the
// death reload.
#include <string>

#include "engine/addons/FogOfWar.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/CheckPoint.h"
#include "game/core/GameClock.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/ObjectiveManager.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/items/ItemManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

ManagerState* S() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<ManagerState>() : nullptr;
}

engine::Log& Log() {
  return engine::Log::Current();
}

// The lead-in of a phase; none (with a warning) for a phase the table doesn't cover.
const PhaseLeadIn* LeadInOf(int phase) {
  Manager* m = Manager::instance();
  if (!m || phase < 1) return nullptr;
  if (phase > static_cast<int>(m->phaseLeadIns.size())) {
    Log().Warningf("[Warning] Game phase {} has no lead-in in the phase table", phase);
    return nullptr;
  }
  return &m->phaseLeadIns[static_cast<size_t>(phase - 1)];
}

int RecordPhase() {
  const PlayerData* pd = PlayerManager::playerData();
  return pd ? pd->gamePhase : 0;
}

// The continuation the objective chain left for the end of a lead-in, taken so it runs once.
void RunEndPhaseScreenCallback() {
  ManagerState* s = S();
  if (!s || !s->endPhaseScreenCallback) return;
  std::function<void()> callback = std::move(s->endPhaseScreenCallback);
  s->endPhaseScreenCallback = nullptr;
  callback();
}

void LeadInDone() {
  ManagerState* s = S();
  if (s && s->leadInsPending > 0) --s->leadInsPending;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Phases

void Manager::ChangeGamePhase(int phase) {
  Manager* m = instance();
  ManagerState* s = S();
  if (!m || !s) return;
  Log().Infof("CHANGE GAME PHASE: {}", phase);
  ShowNewPhase(phase);
  if (s->rain) s->rain->SetActive(m->rainStartPhase <= phase && phase < m->rainEndPhase);
  if (s->updateEnemiesWithPhaseChange && !s->currentAreaName.empty())
    InitEnemies(s->currentAreaName, phase, false);
  s->updateEnemiesWithPhaseChange = true;
}

void Manager::ShowNewPhase(int phase) {
  Manager* m = instance();
  ManagerState* s = S();
  if (!m || !s || phase < 2) return;
  const PhaseLeadIn* lead = LeadInOf(RecordPhase());
  const size_t lines = lead ? lead->leadIn.size() : 0;
  Log().Infof("PHASE LEAD IN LENGTH: {}", lines);
  if (lines > 0) {
    UIManager* u = ui();
    if (u) {
      u->EnableGUI(false);
      u->playingIntro = true;
    }
    ++s->leadInsPending;
    CallLater(*m, [] { LeadInStart(); }, LEAD_IN_START_DELAY);
  }
  if (lead && !lead->introSound.empty()) {
    // The phase current when it plays chooses the sound.
    CallLater(
        *m,
        [] {
          const PhaseLeadIn* now = LeadInOf(RecordPhase());
          AudioManager* a = audioManager();
          if (now && a && !now->introSound.empty())
            a->Play2D(AudioManager::ClipOf(now->introSound), 1.0f, 1.0f);
        },
        LEAD_IN_SOUND_DELAY);
  }
}

void Manager::LeadInStart() {
  const int phase = RecordPhase();
  if (phase < 1) return;
  const PhaseLeadIn* lead = LeadInOf(phase);
  const size_t lines = lead ? lead->leadIn.size() : 0;
  Log().Infof("PHASE LEAD IN LENGTH: {}", lines);
  UIManager* u = ui();
  if (lines == 0 || lead->leadIn.front().empty()) {
    // No screens after all (an empty first page, or the phase rose again meanwhile to one
    // without): the controls the lead-in took come back, and so does what waited for it.
    LeadInDone();
    if (u) {
      u->playingIntro = false;
      u->EnableGUI(true);
    }
    if (Manager* m = instance()) CallLater(*m, [] { RunEndPhaseScreenCallback(); }, AFTER_LEAD_IN_DELAY);
    return;
  }
  Log().Info("START PHASE LEAD IN");
  if (u) {
    u->ShowPhaseScreens(lead->leadIn, [] { EndLeadIn(); });
  } else {
    EndLeadIn();
  }
  if (CameraManager* c = cam()) c->EnableRetroEffects(true);
}

void Manager::EndLeadIn() {
  Manager* m = instance();
  if (!m) return;
  Log().Info("END PHASE LEAD IN");
  LeadInDone();
  UIManager* u = ui();
  if (u) u->playingIntro = false;
  // Only what the lead-in took comes back: sound, controls and the objective button. The
  // player was never stopped, so nothing of its health or ammunition is started again.
  if (AudioManager* a = audioManager()) a->MuteSound(false);
  if (u) {
    u->gameplayEnabled = true;
    u->EnableSticks(true);
  }
  if (CameraManager* c = cam()) c->EnableRetroEffects(false);
  if (ObjectiveManager* objectives = PlayerManager::objectiveManager())
    CallLater(*objectives, [objectives] { objectives->LateInit(); }, 1.0f);
  if (u) u->EnableGUI(true);
  if (RecordPhase() >= FINAL_GAME_PHASE) {
    CallLater(*m, [] { EndGame(); }, AFTER_LEAD_IN_DELAY);
  } else {
    CallLater(*m, [] { RunEndPhaseScreenCallback(); }, AFTER_LEAD_IN_DELAY);
  }
}

void Manager::EndGame() {
  Manager* m = instance();
  ManagerState* s = S();
  PlayerData* pd = PlayerManager::playerData();
  if (!m || !s || !pd) return;
  s->endPhaseScreenCallback = nullptr;
  pd->SavePlus();
  // The finished game's world goes: its enemies, and the player, who is placed anew by the
  // next load.
  if (EnemySpawnManager* e = enemyList()) e->LoadNewScene();
  if (PlayerManager* hub = PlayerManager::instance(); hub && hub->player)
    hub->player->gameObject().SetActive(false);
  s->currentAreaName.clear();
  s->currentArea.reset();
  s->interactiveObjects.clear();
  s->activeCheckPoint.Reset();
  m->world().scenes().LoadScene("Main");
  // The title hub is a menu: the state says so, so that nothing of play (the pause button,
  // the overlay's controls, the time played) runs behind it.
  SwitchTo(GameState::MainMenu);
  if (UIManager* u = ui()) {
    u->playingIntro = false;
    u->gameplayEnabled = false;
    u->EnableGUI(false);
    u->InitMainMenu();
  }
  m->LoadPlayerData();
  m->RefreshSaveInfo();
  ShowSlots();
  if (UIManager* u = ui()) u->ShowGameHub();
  PrefetchStartingArea();
}

bool Manager::UpdateEnemiesWithPhaseChange() {
  ManagerState* s = S();
  return !s || s->updateEnemiesWithPhaseChange;
}

void Manager::SetUpdateEnemiesWithPhaseChange(bool update) {
  if (ManagerState* s = S()) s->updateEnemiesWithPhaseChange = update;
}

void Manager::SetEndPhaseScreenCallback(std::function<void()> callback) {
  ManagerState* s = S();
  if (!s || !callback) return;
  if (s->leadInsPending > 0) {
    s->endPhaseScreenCallback = std::move(callback);
    return;
  }
  // The phase didn't rise, or its lead-in has no pages: nothing will end, so it runs now.
  s->endPhaseScreenCallback = nullptr;
  callback();
}

bool Manager::leadInPending() {
  ManagerState* s = S();
  return s && s->leadInsPending > 0;
}

// ---------------------------------------------------------------------------------------------
// Checkpoints and warps

void Manager::ActivateCheckPoint(int spawnPointIndex) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  for (CheckPoint* cp : w->FindObjectsOfType<CheckPoint>(false)) {
    if (cp->spawnPointIndex == spawnPointIndex) {
      cp->MakeActive();
      return;
    }
  }
}

void Manager::WarpToCheckpoint() {
  PlayerManager::RespawnAtCurrentCheckpoint();
  if (EnemySpawnManager* e = enemyList()) e->OnPlayerWarp();
  ResetEnemies();
}

void Manager::WarpToPawnShop() {
  const AreaAttributes* area = currentArea();
  constexpr size_t PAWN_SHOP_SPAWN_POINT = 1;
  if (!area || area->playerSpawnPoints.size() <= PAWN_SHOP_SPAWN_POINT) {
    Log().Errorf("[Warning] Area {} has no pawn shop spawn point; no warp",
                 area ? area->areaName : std::string("(none)"));
    return;
  }
  PlayerManager::RespawnAtSpawnpoint(area->playerSpawnPoints[PAWN_SHOP_SPAWN_POINT]);
  if (EnemySpawnManager* e = enemyList()) e->OnPlayerWarp();
  ResetEnemies();
}

void Manager::ResetEnemies() {
  if (EnemySpawnManager* e = enemyList()) e->ResetAllEnemies();
}

// ---------------------------------------------------------------------------------------------
// The death reload

void Manager::LoadProgress() {
  Manager* m = instance();
  ManagerState* s = S();
  if (!m || !s) return;
  if (UIManager* u = ui()) u->OnLoad();
  m->world().System<engine::FogOfWar>().Disable();
  if (FXManager* f = fx()) f->Reset();
  if (engine::SpawnPool* pool = SharedSpawnPool()) pool->DespawnAll();
  if (ItemManager* items = itemManager()) items->RemoveAllEquipment();
  if (IsManualSaveNewest()) {
    OnLoadGame(SaveType::Manual);
    return;
  }
  if (!m->LoadPlayerData()) {
    ReturnToTitle("THE SAVED GAME CAN'T BE LOADED.");
    return;
  }
  ResetEnemies();
  if (s->weather) s->weather->SetActive(true);
  const std::string area = s->currentAreaName;
  if (!LoadArea(area)) ReturnToTitle("THE SAVED AREA CAN'T BE LOADED.");
}

}  // namespace vorlane
