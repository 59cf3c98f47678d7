#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/PlayerData.h"

namespace engine {
class Fields;
}

namespace vorlane {

class ObjectiveManager;
class PlayerMotion;

// The player hub: one component in the persistent root tree through which the rest of the
// game reaches the player.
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

  // The hub of the current World; null when there is none.
  static PlayerManager* instance();
  static engine::Transform* playerTransform();
  static PlayerMotion* motion();

  // Pause and unpause of the pause menu.
  static void OnPause(bool paused);
  // The in-game pause asks nothing of the player.
  static void InGamePause(bool paused);
  // The player's position plus its velocity times `predictionTime`.
  static engine::Vec3 FuturePosition(float predictionTime);

  void ResetPlayerStats();

  // --- What the save slots and area loading ask of the hub ---
  // The record writes or reads the slot's player file (type as Manager::SaveType).
  static bool Save(int saveType);
  static bool Load(int saveType);
  // True when the index changed.
  static bool UpdateSpawnPoint(int index);
  static void SetArea(const std::string& areaName);
  // Spawns the player from the shared pool the first time (or when its object is off),
  // otherwise moves it to the spawn point; one frame later hands the record's items to the
  // inventory and runs `onPlayerCreated`.
  void InitGameplay(const SpawnPoint& spawnPoint, std::function<void()> onPlayerCreated);
  // The intro's lying pose for a new game.
  static void SetPlayerAnim(bool newGame);
  // The player takes over; without the intro it ends at once.
  static void EnablePlayer(bool playIntro);
  static void EndIntro();

  // --- What the inventory asks of the hub ---
  static PlayerData* playerData();
  // The objective chain on the hub's object.
  static ObjectiveManager* objectiveManager();
  // Sets the record's weapon values from the gun in hand (none: unarmed).
  static bool EquipGun(const GameItemPtr& gun);
  // Merges worn models into the player's baked mesh and takes them out again; only while
  // bakePlayerMesh is set (either list may be none).
  static void AddRemoveObjectsToPlayer(const std::vector<engine::GameObject*>* objectsToCombine,
                                       const std::vector<engine::GameObject*>* objectsToRemove);
  // The darkness walls of the loaded scenes go up or down (the Headlamp takes them down).
  static void ActivateDarknessWalls(bool doActivate);
  bool darknessWallsActive() const { return darknessWallsActive_; }

  PlayerData record;
  // The pool template the player is made from.
  std::string playerTemplate = "Player";
  bool inDarkArea = false;
  bool layingPose = false;
  bool bakePlayerMesh = false;

  bool pausedByMenu() const { return pausedByMenu_; }
  int statResets() const { return statResets_; }

  engine::Ref<engine::Transform> player;
  engine::Ref<PlayerMotion> playerMotion;

 private:
  engine::Routine PlayerCreated(std::function<void()> onPlayerCreated);

  bool pausedByMenu_ = false;
  int statResets_ = 0;
  bool darknessWallsActive_ = true;
};

}  // namespace vorlane
