#pragma once

#include "engine/scene/WorldSystem.h"

namespace engine {

// The bird-flocking package's shared settings: the chance that an idle bird calls.
class Flocking final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  static constexpr float DEFAULT_IDLE_CHANCE = 0.5f;

  float idleChance = DEFAULT_IDLE_CHANCE;
  void RestoreDefault() { idleChance = DEFAULT_IDLE_CHANCE; }
};

}  // namespace engine
