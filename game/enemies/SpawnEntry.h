#pragma once

#include <string>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "game/enemies/EnemyStates.h"

namespace engine {
class Fields;
}

namespace vorlane {

class EnemyArea;

// Where an entry's enemy appears: a position and a heading (degrees about up).
struct SpawnPlace {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;
  void Read(engine::Fields& f);
};

// One enemy of an enemy area, or one that can be brought back after a death (`respawn`).
struct SpawnEntry {
  enum class SpawnState { Idle = 0, Pathing = 1, Wandering = 2, Attacking = 3 };

  void Read(engine::Fields& f);

  // Empty until the interface names the enemy the first time it is shown as a target.
  std::string enemyName;
  // The pooled template spawned.
  std::string spawnTemplate;
  SpawnState initialState = SpawnState::Idle;
  IdleState idleState = IdleState::Upright;
  SpawnPlace transform;
  bool respawn = false;
  // A respawn entry of the same area queued when this entry's enemy dies; "" or "-1": none.
  std::string triggerRespawnEntryId;
  EnemyArea* area = nullptr;
  std::string id;
  // An enemy of this entry is live.
  bool active = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::SpawnEntry::SpawnState, {"Idle", 0}, {"Pathing", 1},
                   {"Wandering", 2}, {"Attacking", 3})
