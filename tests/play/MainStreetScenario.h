#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/input/ManualInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane::testing {

// A new game started on Main Street (the town's spawn point 3, facing east) without the
// intro, in play with the controls on; and the walk from there north onto the road and east
// along it, past the pawn shop's front.
template <typename Base>
class MainStreetScenario : public Base {
 protected:
  static constexpr int STORM_DRAIN = 2;
  static constexpr int MAIN_STREET = 3;
  // The gas station's forecourt on its road side, out of reach of what waits there.
  static constexpr engine::Vec3 FORECOURT{26.0f, 0.0f, 4.5f};
  static constexpr const char* GAS_STATION = "A1EaGas";

  void StartOnMainStreet() { StartAtSpawnPoint(MAIN_STREET); }

  // The player placed at once, facing that way.
  void Warp(engine::Vec3 at, engine::Vec3 facing = engine::Vec3(0.0f, 0.0f, 1.0f)) {
    PlayerMotion& m = *PlayerManager::motion();
    m.Warp(at, engine::LookRotation(facing));
    m.SetFacingDirection(at + facing);
    engine::Physics::SyncTransforms();
  }
  // In front of a usable object, facing it, close enough to use it.
  void StandBefore(engine::Transform& t) {
    engine::Vec3 front = t.forward();
    front.y = 0.0f;
    front = glm::normalize(front);
    Warp(t.position() + front * 0.3f, -front);
    PlayerManager::motion()->SetFacingDirection(t.position());
    this->RunFor(1.0f);
  }
  // Loads the area at that spawn point and lets it settle. The area's name is the new one
  // before its load has begun, so the wait is for play to come back there.
  void Travel(const char* area, int spawn = 0) {
    Manager::GoToArea(area, spawn);
    this->Step();
    for (int i = 0; i < 40 && !(InPlay() && Manager::areaName() == area); ++i)
      this->RunFor(0.5f);
    this->RunFor(1.0f);
  }

  // The live enemy of that kind (its object's name), if one is about; of that enemy area only
  // when one is named.
  static ZombieAI* Enemy(const char* kind, const char* area = nullptr) {
    for (const auto& z : Manager::enemyList()->activeEnemies()) {
      if (!z || z->name() != kind) continue;
      if (area && !(z->entry && z->entry->area && z->entry->area->gameObject().name() == area))
        continue;
      return z.Get();
    }
    return nullptr;
  }

  // The same at another of the town's spawn points; with `progress`, the chain stands there
  // (its saved form, "1700") when the town loads.
  void StartAtSpawnPoint(int index, const char* progress = nullptr) {
    ASSERT_TRUE(this->world().scenes().LoadScene("Main"));
    this->Step();
    ASSERT_NE(Manager::instance(), nullptr);
    Manager::instance()->skipIntro = true;
    Manager::OnNewGame(false);
    ASSERT_NE(PlayerManager::playerData(), nullptr);
    PlayerManager::playerData()->spawnPointIndex = index;
    if (progress) PlayerManager::objectives()->Init(progress);
    // Frame by frame, so play starts on the frame the load ends, however long it took.
    for (int i = 0; i < 30 * 30 && !InPlay(); ++i) this->Step();
    ASSERT_TRUE(InPlay());
    ASSERT_EQ(Manager::areaName(), "Area1");
    // The street's invisible walls keep a new game's player by the shop until the first
    // look around; the scenarios roam the town at once.
    for (const char* wall : {"A1TapeWallWest", "A1TapeWallEast", "A1TapeWallSouth"}) {
      engine::GameObject* go = this->world().Find(wall);
      ASSERT_NE(go, nullptr) << wall;
      go->SetActive(false);
    }
  }

  // `eachFrame` runs after every frame of the walk.
  void WalkDownMainStreet(const std::function<void()>& eachFrame = {}) {
    auto run = [&](float seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 30.0f + 0.5f); ++i) {
        this->Step();
        if (eachFrame) eachFrame();
      }
    };
    this->input().SetStick("moveStick", {0.0f, 1.0f});
    run(1.6f);
    this->input().SetStick("moveStick", {1.0f, 0.0f});
    run(5.5f);
    this->input().ReleaseStick("moveStick");
    run(1.5f);
  }

  // After the walk, the player (made invincible: the fights must outlast their blows) steps
  // onto the gas-station forecourt, where the pathing walker and the idle screamer spawn.
  void StepOntoTheForecourt() {
    WalkDownMainStreet();
    Health* health = PlayerManager::playerHealth();
    ASSERT_NE(health, nullptr);
    health->invincible = true;
    PlayerManager::motion()->Warp(FORECOURT, engine::kIdentity);
    engine::Physics::SyncTransforms();
    this->RunFor(1.5f);
  }

  // The player walks up to the enemy, stopping `distance` short of it on the forecourt's side,
  // and waits until it fights: where a patrol or a rage would take it is left to chance
  // otherwise.
  void Meet(ZombieAI& enemy, float distance = 1.5f) {
    const engine::Vec3 at = enemy.transform().position();
    engine::Vec3 away = FORECOURT - at;
    away.y = 0.0f;
    const engine::Vec3 dir = engine::SqrMagnitude(away) > 0.01f ? engine::Normalize(away)
                                                                : engine::vec3::forward;
    PlayerManager::motion()->Warp(at + dir * distance, engine::LookRotation(-dir));
    engine::Physics::SyncTransforms();
    for (int i = 0; i < 30 * 20 && enemy.state != AIState::Attacking; ++i) this->Step();
    ASSERT_EQ(enemy.state, AIState::Attacking) << enemy.name() << " never took the player on";
  }

  static bool InPlay() {
    PlayerMotion* m = PlayerManager::motion();
    UIManager* u = Manager::ui();
    return Manager::state() == GameState::Play && !Manager::loading() && m && m->allowInput &&
           u && u->gameplayEnabled;
  }
};

}  // namespace vorlane::testing
