#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/SaveSet.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"
#include "game/core/ActionList.h"
#include "game/core/AreaAttributes.h"
#include "game/core/GameState.h"
#include "game/world/InteractiveBase.h"

namespace engine {
class GameObject;
class SpawnPool;
class Transform;
}  // namespace engine

namespace vorlane {

class AudioManager;
class CameraManager;
class CheckPoint;
class EnemySpawnManager;
class FXManager;
class ItemManager;
class Manager;
class UIManager;

// What the game manager keeps for the whole run: the single instance, its services, the
// state and pause flags, the shared pool. Held by the World, so each World starts afresh.
class ManagerState : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  engine::Ref<Manager> instance;
  GameState state = GameState::None;
  bool paused = false;
  bool pausing = false;
  bool resetPlayer = false;

  engine::Ref<CameraManager> camera;
  engine::Ref<AudioManager> audioManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<FXManager> fxManager;
  engine::Ref<EnemySpawnManager> enemyManager;
  engine::Ref<ItemManager> itemManager;
  engine::Ref<engine::Transform> xform;
  engine::Ref<engine::SpawnPool> sharedSpawnPool;

  engine::Vec3 keyboardInput{0.0f};
  bool isKeyboardMovement = false;
  bool isSneaking = false;

  ActionList onConfirmEvent;
  ActionList onCancelEvent;

  bool areasByNameBuilt = false;
  std::map<std::string, AreaAttributes, std::less<>> areasByName;

  // --- Area loading ---
  std::optional<AreaAttributes> currentArea;
  std::string currentAreaName;
  std::string currentScene = "Main";
  bool loading = false;
  bool isOutside = false;
  engine::Ref<engine::GameObject> weather;
  engine::Ref<engine::GameObject> rain;
  std::vector<engine::Ref<InteractiveBase>> interactiveObjects;
  bool interactiveObjectsLoaded = false;
  bool enemiesLoaded = false;
  // Set when a scene is in and its restore begins; the first routine to finish last takes it,
  // so a load completes exactly once.
  bool completionPending = false;
  std::vector<std::function<void()>> onAreaObjectsLoadedComplete;
  std::vector<std::function<void()>> onLoadedDelegates;
  bool showTraces = false;
  // A game phase started by a portal's report leaves the enemies of the area being left.
  bool updateEnemiesWithPhaseChange = true;

  // --- Game phases and checkpoints ---
  std::function<void()> endPhaseScreenCallback;
  // Lead-ins scheduled or showing whose end has not come yet.
  int leadInsPending = 0;
  engine::Ref<CheckPoint> activeCheckPoint;

  // --- Save slots ---
  // How the slots' files are written; tests give one that fails.
  engine::SaveSet::WriteFn saveWriter;
  // Messages asked for while an area loads wait until the player has the controls back: a
  // window then would pause the load behind the loading screen.
  std::vector<std::vector<std::string>> messagesAfterLoad;
};

}  // namespace vorlane
