#pragma once

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace vorlane {

// The dice of effects that only show (lamp flickers, flags, material jitter): a stream of
// their own, so that a lamp added to a scene never changes the game's own draws.
class EffectsRandom final : public engine::WorldSystem {
 public:
  static constexpr std::uint32_t SEED = 0x6c616d70u;

  explicit EffectsRandom(engine::World& world) : WorldSystem(world), random(SEED) {}
  static engine::Random& Of(engine::World& world) { return world.System<EffectsRandom>().random; }

  engine::Random random;
};

}  // namespace vorlane
