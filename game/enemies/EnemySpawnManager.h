#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
}

namespace vorlane {

class EnemyArea;
class ZombieAI;
struct SpawnEntry;
struct SpawnPlace;

// The single owner of every live enemy, on the persistent root beside the game manager. It
// switches enemy areas by game phase, spawns an area's enemies from the shared pool when the
// player walks in and despawns them when the player leaves, steps every live enemy once per
// physics step from one loop, runs the areas' respawn timers and dresses walkers in skins.
class EnemySpawnManager : public engine::Component {
  VORLANE_COMPONENT(EnemySpawnManager)

 public:
  void Read(engine::Fields& f) override;
  void OnDisable() override;

  // Each time the game manager enables the player; it ends an area load's hold.
  void Init();
  // Resets everything and switches the loaded scenes' areas by phase (0: every phase); returns
  // the kept ones in scene order.
  std::vector<EnemyArea*> ActivateEnemyAreas(int phase);
  // Before another area's scene loads. From here until Init, enemies spawned meanwhile
  // stand still and notice nothing, so how long a load takes never shapes a fight.
  void LoadNewScene();
  bool holding() const { return holding_; }
  // At a warp and before a reload of saved progress.
  void ResetAllEnemies();
  // At a warp, just before ResetAllEnemies: every running respawn timer is shortened.
  void OnPlayerWarp();
  // The player entered (true) or left (false) an area's box.
  void ActivateEnemyArea(EnemyArea* area, bool activate);
  ZombieAI* SpawnEnemy(SpawnEntry& entry);
  ZombieAI* SpawnEnemy(SpawnEntry& entry, const SpawnPlace& t, bool spawnAttacking);
  void DeSpawnEnemy(ZombieAI* enemy);
  // An enemy with an entry died.
  void Kill(ZombieAI& ai);
  void CheckRespawnAndDeactivate(SpawnEntry& entry);
  void AddAreaToRespawnList(EnemyArea* area);
  // Wakes every live enemy of a disabled area.
  void EnableArea();
  // The attacker's attack ended: the token goes a moment later, also in pause.
  void OnEndAttack();
  std::shared_ptr<engine::Material> GetRandomMaterial(const std::vector<std::string>& list);

  // Skins by material name.
  std::vector<std::string> walkerSkins;
  std::vector<std::string> walkerSewerSkins;
  std::vector<std::string> fatWalkerSkins;
  std::vector<std::string> burntWalkerSkins;
  std::string dirtyWalkerSkin;
  float activationInterval = 0.05f;
  float attackPadding = 0.5f;
  float respawnTimerInterval = 0.25f;
  float universalEnemyRespawnTime = 15.0f;
  float warpEnemyRespawnTimeReduction = 5.0f;
  float enemyDespawnDistance = 15.0f;
  // An enemy this far below where its life began has fallen out of the level.
  float fallLimit = 30.0f;

  bool disableEnemies = false;
  EnemyArea* area() const { return area_.Get(); }
  const std::vector<engine::Ref<ZombieAI>>& activeEnemies() const { return activeEnemies_; }
  const std::vector<engine::Ref<EnemyArea>>& areasWithRespawnTimers() const {
    return areasWithRespawnTimers_;
  }
  bool applyingForces() const { return _applyingForces; }
  // What the stepping loop has cost so far (read by the benchmarks).
  double steppingSeconds() const { return steppingSeconds_; }
  // Sight lines cast and paths asked for by the enemies so far.
  long long sightChecks = 0;
  long long pathRequests = 0;
  bool runningRespawnTimer() const { return _runningRespawnTimer; }

 private:
  void ForgetCurrentArea();
  void DespawnAll();
  void StartSteppingLoop();
  void StartRespawnTicker();
  void StepEnemies();
  void StepEach();
  // Logs and says so when the enemy has fallen out of the level (or its place is no number).
  bool FellOut(ZombieAI& z);
  engine::Routine SteppingLoop(std::uint64_t generation);
  engine::Routine RespawnTicker(std::uint64_t generation);
  engine::Routine ActivateArea(engine::Ref<EnemyArea> area, bool flag);
  engine::Routine EffectThenActivate(engine::Ref<EnemyArea> area);

  engine::Ref<EnemyArea> area_;
  std::vector<engine::Ref<ZombieAI>> activeEnemies_;
  std::vector<engine::Ref<EnemyArea>> areasWithRespawnTimers_;
  bool _applyingForces = false;
  bool _runningRespawnTimer = false;
  bool holding_ = false;
  // A loop cleared and started again before it resumes must not run twice: each start takes a
  // new generation and an older loop ends when it sees it.
  std::uint64_t loopGeneration_ = 0;
  std::uint64_t tickerGeneration_ = 0;
  double steppingSeconds_ = 0.0;
  float strafeTimer_ = 0.0f;
  float strafeLimit_ = 1.0f;
};

}  // namespace vorlane
