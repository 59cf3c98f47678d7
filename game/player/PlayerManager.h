#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/PlayerData.h"
#include "game/player/FocusParameters.h"
#include "game/player/PlayerAction.h"

namespace engine {
class Fields;
}

namespace vorlane {

class FOWPlayerRevealer;
class GunManager;
class Health;
class ObjectiveManager;
class PlayerMotion;
class Vision;

// The player hub: one component in the persistent root tree through which the rest of the
// game reaches the player. It creates and places the player, wires its parts, starts play
// (with the intro on a new game), routes the actions world objects report to the player's
// animation and to the objective chain, and handles darkness, death and respawn. The first
// hub of a World is the one everything reads; a later one leaves it in charge.
class PlayerManager : public engine::Component {
  VORLANE_COMPONENT(PlayerManager)

 public:
  // A place to put the player.
  struct SpawnPoint {
    std::string description;
    bool spawnOutdoors = false;
    engine::Vec3 pos{0.0f};
    engine::Quat rot = engine::kIdentity;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;

  // --- The hub and the player's parts ---
  // The first hub of the current World; null when there is none.
  static PlayerManager* instance();
  static PlayerData* playerData();
  static GunManager* gunManager();
  // The objective chain on the hub's object.
  static ObjectiveManager* objectives();
  static ObjectiveManager* objectiveManager() { return objectives(); }
  static engine::Transform* playerTransform();
  static PlayerMotion* motion();
  static Health* playerHealth();
  static Vision* vision();
  static FOWPlayerRevealer* revealer();

  // --- Read-outs ---
  static std::string currentAreaName();
  static int currentGamePhase();
  static int currentSpawnPointIndex();
  static engine::Transform* EffectNode();
  static engine::Vec3 PlayerVelocity();
  static float PlayerSpeed();
  // Some target in sight is fighting the player.
  static bool inCombat();
  static PlayerAction currentPlayerAction();
  static const std::string& currentInteractiveObjectID();
  // Dark unless the headlamp is worn.
  static bool inDarkArea();
  static void SetInDarkArea(bool isDark);
  static bool inTotalDarkArea();
  static void SetInTotalDarkArea(bool value);
  // The player's position plus its velocity times `predictionTime`.
  static engine::Vec3 FuturePosition(float predictionTime);

  // --- Creating and starting the player ---
  // Spawns the player from the shared pool the first time (or when its object is off),
  // otherwise moves it to the spawn point; one frame later wires it and runs `callback`.
  void InitGameplay(const SpawnPoint& spawnPoint, std::function<void()> callback);
  // The older placing: a Warp of an existing player, else a plain copy of the template.
  void SpawnPlayer(const SpawnPoint& spawnPoint);
  // The intro's lying pose for a new game.
  static void SetPlayerAnim(bool playIntro);
  static void EnablePlayer(bool playIntro);
  void PlayIntro();
  void PlayIntro2();
  void PlayIntro3();
  void EndIntro();

  // --- Actions ---
  // The player turns to `dir` (a world point) and acts; what it means for the objectives is
  // reported at once or when the message window it opened closes.
  static void DispatchPlayerAction(PlayerAction action, const std::string& targetId,
                                   engine::Vec3 dir, bool freezePlayer = true);
  // A message window closed (always with Inspect).
  static void EndPlayerAction(PlayerAction action);
  // The only road from the game to the objective check.
  static void DispatchPlayerActionForObjective(PlayerAction action, const std::string& targetId);
  static void DispatchNewGamePhase(int phase);

  // --- The record ---
  // True when the index changed.
  static bool UpdateSpawnPoint(int newPointIndex);
  static void SetArea(const std::string& areaName);
  // The record writes or reads the slot's player file (type as Manager::SaveType).
  static bool Save(int saveType);
  static bool Load(int saveType);
  static void RemoveKey(const std::string& keyName);

  // --- Darkness ---
  static void SetDark(bool isDark);
  static void SetRevealerRange();
  static void SetRevealerRange(float distance);
  // The darkness walls of the loaded scenes go up or down (the Headlamp takes them down).
  static void ActivateDarknessWalls(bool doActivate);
  bool darknessWallsActive() const { return darknessWallsActive_; }

  // --- Forwards ---
  // Merges worn models into the player's baked mesh and takes them out again; only while
  // bakePlayerMesh is set (either list may be none).
  static void AddRemoveObjectsToPlayer(const std::vector<engine::GameObject*>* objectsToCombine,
                                       const std::vector<engine::GameObject*>* objectsToRemove);
  static void AdjustVision();
  static void AdjustVision(float vDistance, float targetHoldAssist);
  void SetMovementSpeeds();
  void ResetPlayerStats();
  void RefreshGun();
  // Sets the record's weapon values from the gun in hand (none: unarmed).
  static bool EquipGun(const GameItemPtr& gun);
  // Pause and unpause of the pause menu.
  static void OnPause(bool paused);
  // The in-game pause asks nothing of the player.
  static void InGamePause(bool paused);
  // The controller's death reaction.
  static void OnDeath();
  // The player's Health has run out.
  void OnPlayerDeath();
  // The camera fades toward the dead look, then the death window comes.
  static void StartDeathCameraTransition();
  // Back to the area's spawn point of the record; a missing one is a log line and play goes on.
  static void RespawnAtCurrentCheckpoint();
  static void RespawnAtSpawnpoint(const SpawnPoint& sp);
  // The death window's respawn: the newest save is loaded again.
  static void Respawn();

  // --- Editor values ---
  std::string playerTemplate = "Player";
  bool bakePlayerMesh = true;
  FocusParameters introFocus;
  FocusParameters introFocus2;
  FocusParameters introFocus3;
  std::vector<std::string> intro1;
  std::vector<std::string> intro2;
  std::vector<std::string> intro3;
  std::string introSound;
  std::string gameMusicSound;
  std::vector<std::string> tooDarkToSeeMessage{"It\u2019s too dark to see clearly"};
  std::string noPowerToOperateMessage = "is not receiving power";

  // --- State of the run ---
  PlayerData record;
  bool playerAnimationEnabled = true;
  PlayerAction playerAction = PlayerAction::None;
  std::string interactiveObjectID;
  bool inDarkAreaFlag = false;
  bool inTotalDarkAreaFlag = false;

  engine::Ref<engine::Transform> player;
  engine::Ref<PlayerMotion> playerMotion;
  engine::Ref<Health> health;
  engine::Ref<Vision> playerVision;
  engine::Ref<FOWPlayerRevealer> playerRevealer;

  bool pausedByMenu() const { return pausedByMenu_; }
  int statResets() const { return statResets_; }

 private:
  engine::Routine CreatePlayer(SpawnPoint sp, std::function<void()> callback);
  void OnPlayerCreated(const std::function<void()>& callback);
  void InitPlayer();
  static void PlayerStart();
  void StartIntroSound();
  engine::Routine IntroStep1();
  engine::Routine IntroStep2();
  engine::Routine IntroStep3();

  bool pausedByMenu_ = false;
  int statResets_ = 0;
  bool darknessWallsActive_ = true;
};

}  // namespace vorlane
