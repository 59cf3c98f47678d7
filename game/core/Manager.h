#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ActionList.h"
#include "game/core/AreaAttributes.h"
#include "game/core/GameState.h"
#include "game/core/PhaseLeadIn.h"

namespace engine {
class SpawnPool;
class Template;
}  // namespace engine

namespace vorlane {

class AudioManager;
class CameraManager;
class EnemySpawnManager;
class FOWPlayerRevealer;
class FXManager;
class ItemManager;
class InteractiveBase;
class UIManager;

// The game's single coordinating component, in the persistent root tree beside its services.
// Everything it keeps for the run is reached through the static accessors, which read the
// current World.
class Manager : public engine::Component {
  VORLANE_COMPONENT(Manager)

 public:
  enum class SaveType { Auto = 0, Manual = 1, Default = 2 };

  // The title hub's summary of one save slot.
  struct SaveInfo {
    std::string areaName;
    std::string spawnPointName;
    std::string chapterName;
    std::chrono::local_seconds timeStamp{};
  };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // --- The instance and its services ---
  static Manager* instance();
  static CameraManager* cam();
  static AudioManager* audioManager();
  static UIManager* ui();
  static FXManager* fx();
  static EnemySpawnManager* enemyList();
  // The inventory, on the object tagged "ItemManager".
  static ItemManager* itemManager();
  static engine::SpawnPool* SharedSpawnPool();
  static bool GamepadConnected();
  static engine::Vec3 keyboardInput();

  // --- State and pause ---
  static GameState state();
  static bool paused();
  static bool pausing();
  static void SetPausing(bool pausing);
  static void SwitchTo(GameState gState);
  static void OnPause();
  static void ClosePauseMenu();
  static void Pause();
  static void UnPause();
  static void InGamePause(bool doPause);
  static void LockControls(bool doLock);
  static void OnStatChange();
  static void OnResetPlayer();
  static void ResetPlayerStats();
  static void OnDeath();

  static ActionList& OnConfirmEvent();
  static ActionList& OnCancelEvent();
  static void RemoveConfirmListeners();
  static void RemoveCancelListeners();

  // --- The game clock ---
  static float time();
  static float deltaTime();
  static float fixedDeltaTime();
  static void CallLater(std::function<void()> a, float t = 0.0f);
  // Dropped instead of run when `owner` is gone by the time it falls due.
  static void CallLater(engine::Object& owner, std::function<void()> a, float t = 0.0f);

  // --- The shared object pool ---
  static void LoadSharedAssets();
  static engine::Transform* Spawn(const engine::Template& t, engine::Vec3 position,
                                  engine::Quat rotation);
  static engine::Transform* Spawn(engine::SpawnPool& pool, const engine::Template& t,
                                  engine::Vec3 position, engine::Quat rotation);
  static engine::Transform* Spawn(const engine::Template& t);
  static engine::Transform* Spawn(std::string_view templateName, engine::Vec3 position,
                                  engine::Quat rotation);
  static engine::Transform* Spawn(engine::SpawnPool& pool, std::string_view templateName,
                                  engine::Vec3 position, engine::Quat rotation);
  static engine::Transform* Spawn(std::string_view templateName);
  static engine::Transform* Spawn(engine::SpawnPool& pool, std::string_view templateName);
  static void Despawn(engine::Transform* obj);
  static void Despawn(engine::SpawnPool& pool, engine::Transform* obj);
  static const engine::Template* GetTemplate(engine::SpawnPool& pool, std::string_view name);
  static std::string TemplateNameOf(engine::SpawnPool& pool, const engine::Transform* obj);
  engine::Routine RemoveAreaObjects(engine::Ref<engine::SpawnPool> pool);

  // --- Save slots, as the title hub reaches them ---
  // A slot is a folder's set of files ("Auto" for the auto slot, the data folder for the
  // manual one) that every save replaces as one unit. A file the game can't read is never
  // overwritten or deleted: it is moved aside as "<name>.damaged".
  enum class SlotState { Empty, Ready, Damaged };
  // A new game over files of an auto slot asks first (the confirmation leads to
  // OnNewGame(true)), whatever the hub showed.
  static void OnNewGame(bool deleteSave);
  static void OnLoadGame(SaveType type);
  static void OnDeleteSaveData(std::function<void()> onComplete = {});
  static void DeleteAutoSave();
  static void DeleteAreaSaveFile(std::string_view areaName, bool autoSaveFile);
  static void DeleteEnemySaveFile(std::string_view areaName, bool autoSaveFile);
  // None (with a log line) when the slot's player file can't be summarised.
  static std::optional<SaveInfo> GetSaveInfo(SaveType saveType);
  // From what is on disk: Empty without any of the slot's files, Ready when its player file
  // loads whole and can be summarised, Damaged otherwise.
  static SlotState GetSlotState(SaveType saveType);
  static bool SlotHasFiles(SaveType saveType);
  // Finishes or drops a save a crash interrupted, in both slots.
  static void RecoverSlots();
  // The summaries and damage flags of both slots, read again from disk.
  void RefreshSaveInfo();
  // The title hub with the slots as last read.
  static void ShowSlots();
  // Loads the starting area of a new game.
  static void NewGame();
  // The auto slot's area files of every area of the game.
  static void DeleteAutoAreaSave();
  // Writes the slot (the player file and the areas' state files) as one unit. A failure is
  // told to the player in a message window; nothing claims success then.
  static bool SaveProgress(SaveType saveType, bool showLoadAnimation);
  static bool AutoSave(bool showSaveAnimation) {
    return SaveProgress(SaveType::Auto, showSaveAnimation);
  }
  // The slot without any message: false with the reason in `why`.
  static bool WriteSlot(SaveType saveType, std::string* why = nullptr);
  // The finished game's auto slot: the player file and no area files, as one unit.
  static bool SaveFinishedGame();
  // Single area files, outside the slot's unit (tools and tests).
  static bool SaveObjects(std::string_view areaName, SaveType saveType);
  static bool SaveEnemies(std::string_view areaName, SaveType saveType);
  static bool SaveInteractiveObjects(std::string_view areaName, SaveType saveType);
  // A message window with these lines and an OK button.
  static void TellPlayer(std::vector<std::string> lines);
  // Back to the title hub from a load that can't go on, with the reason on screen.
  static void ReturnToTitle(std::string message);
  // False (with a log line) when the slot's player file can't be loaded; the record is then
  // left as it was.
  bool LoadPlayerData(SaveType type);
  // The death reload's choice: the newer of the two slots, the manual one on equal stamps,
  // the shipped record when there is no auto slot.
  bool LoadPlayerData();
  static bool IsManualSaveNewest();
  // The development start: straight into play at debugSpawnPoint, no area loaded.
  void DebugStartup();

  // --- Area loading ---
  using OnAreaObjectsLoadedDelegate = std::function<void()>;
  using OnLoadedDelegate = std::function<void()>;
  // Loads an area by name from the area table; an unknown name is an error line and nothing
  // else happens.
  // False when it refused.
  static bool LoadArea(std::string_view areaName, OnAreaObjectsLoadedDelegate onLoadComplete = {});
  // Reads the starting area's scene file ahead on a worker (the title hub shows).
  static void PrefetchStartingArea();
  // The area change through a door: the record names the destination, the auto slot is
  // written, and the next area loads.
  static void GoToArea(std::string_view areaName, int spawnPointIndex);
  // Restores the enemy areas of a game phase; only a load's own (`loadGame`) completes it.
  static void InitEnemies(std::string_view areaName, int gamePhase, bool loadGame);
  static void AddOnLoadedDelegate(OnLoadedDelegate del);
  // The new game's intro has ended.
  static void StartGame();
  static void EnableWeather(bool doEnable);
  static void EnablePlayer();
  static void PlayIntroSound();
  static const AreaAttributes* currentArea();
  static const std::string& areaName();
  static bool loading();
  // Cleared by a door to another area while it reports its Enter, so a phase raised on the
  // way out leaves the old area's enemies alone.
  static bool UpdateEnemiesWithPhaseChange();
  static void SetUpdateEnemiesWithPhaseChange(bool value);
  static bool isOutside();
  static void SetOutside(bool outside) { EnableWeather(outside); }
  static const PlayerManager::SpawnPoint* currentSpawnPoint();
  static bool isSpawnOutside();
  static std::string GetSpawnPointName(int index);
  static std::string GetCurrentSpawnPointName();
  // The first restored object with that id; none (with a warning) when there is none.
  static InteractiveBase* GetInteractiveObject(std::string_view id);
  static std::vector<InteractiveBase*> InteractiveObjects();
  // The first checkpoint of the loaded scenes that stands for that spawn point lights; none
  // keeps the lamp that is lit.
  static void ActivateCheckPoint(int spawnPointIndex);

  // --- Game phases, warps and the death reload ---
  // The end of this phase's lead-in ends the game.
  static constexpr int FINAL_GAME_PHASE = 8;
  static constexpr float LEAD_IN_START_DELAY = 6.0f;
  static constexpr float LEAD_IN_SOUND_DELAY = 7.0f;
  static constexpr float AFTER_LEAD_IN_DELAY = 0.5f;
  // The phase has risen (the record holds it already): its lead-in, rain, and the enemy areas
  // of the current area for the new phase.
  static void ChangeGamePhase(int phase);
  static void ShowNewPhase(int phase);
  static void LeadInStart();
  static void EndLeadIn();
  // After the final phase's lead-in: the next play-through's record, and the title hub.
  static void EndGame();
  // What the objective chain does once the lead-in of a phase it started has ended; run at
  // once when no lead-in is coming. Run once.
  static void SetEndPhaseScreenCallback(std::function<void()> callback);
  static bool leadInPending();
  static void WarpToCheckpoint();
  static void WarpToPawnShop();
  static void ResetEnemies();
  // The death reload: the newer of the two slots (the manual one when they are equal, which
  // then becomes the working set), else the auto slot with the enemies reset, else the
  // shipped new-game record.
  static void LoadProgress();

  // --- Easing that doesn't depend on the frame rate ---
  static float SpringLerp(float strength, float dTime);
  static float SpringLerp(float from, float to, float strength, float dTime);
  static engine::Vec2 SpringLerp(engine::Vec2 from, engine::Vec2 to, float strength, float dTime);
  static engine::Vec3 SpringLerp(engine::Vec3 from, engine::Vec3 to, float strength, float dTime);
  static engine::Quat SpringLerp(engine::Quat from, engine::Quat to, float strength, float dTime);

  // --- Areas ---
  std::vector<AreaAttributes>& areas() { return areas_; }
  const std::string& StartingAreaName() const { return startingAreaName; }
  void SetStartingAreaName(std::string name);
  std::vector<std::string> areaNames() const;
  static const AreaAttributes* FindArea(std::string_view areaName);

  // --- Values set on the scene object ---
  engine::Ref<engine::GameObject> rootObject;
  engine::Ref<FOWPlayerRevealer> playerRevealer;
  float predictionTime = 0.1f;
  float forwardAmount = 0.55f;
  int rainStartPhase = 4;
  int rainEndPhase = 7;
  float introSoundDelay = 1.0f;
  // Only whether it is set counts: the intro then plays the interface's start sound.
  std::string phaseCutAudioClip;
  std::vector<std::string> introLeadIn;
  std::vector<PhaseLeadIn> phaseLeadIns;
  bool skipIntro = false;
  bool debugBypassStartup = false;
  engine::Ref<engine::Transform> debugSpawnPoint;
  std::string sharedSpawnPoolName = "sharedSpawnPool";
  std::string interactiveObjectsParentName = "InteractiveObjects";
  std::string staticObjectsParentName = "StaticObjects";
  std::string startingAreaName;
  engine::Ref<engine::GameObject> mainMenuParticleSystem;

  // --- Per-instance state ---
  bool newGame = false;
  std::optional<SaveInfo> manualSaveInfo;
  std::optional<SaveInfo> autoSaveInfo;
  bool manualSaveDamaged = false;
  bool autoSaveDamaged = false;
  bool initialized() const { return initialized_; }

 private:
  engine::Routine LoadSaveInfo();
  engine::Routine LoadScene(std::string sceneName);
  engine::Routine LoadInteractiveObjects(std::string areaName);
  engine::Routine LoadEnemies(std::string areaName, int gamePhase, bool loadGame);
  void OnLoadComplete();
  void OnLoaded();
  void PlaceRevealer();

  std::vector<AreaAttributes> areas_;
  bool initialized_ = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::Manager::SaveType, {"Auto", 0}, {"Manual", 1}, {"Default", 2})
