#pragma once

#include <string_view>

namespace engine {
class SpawnPool;
class World;
}  // namespace engine

namespace vorlane {

// The name the shared pool registers under; effects that return themselves look it up.
inline constexpr std::string_view kSharedSpawnPoolName = "SharedSpawnPool";

// The shared pool by its registered name, else the one the game manager loaded; null when
// neither exists.
engine::SpawnPool* SharedPool(engine::World& world);

}  // namespace vorlane
