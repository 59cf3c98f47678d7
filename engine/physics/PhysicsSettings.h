#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "engine/base/Vec.h"

namespace engine {

class Layers;
class Log;

// Gravity, the layer collision matrix and the queries' default trigger rule, read from
// assets/physics.json (see docs/data-formats.md). Every layer meets every layer until the
// file says otherwise; the matrix is kept symmetric.
class PhysicsSettings {
 public:
  PhysicsSettings();

  // Names the layers in `layers`; a missing or broken file leaves the defaults and logs why.
  bool Load(const std::filesystem::path& file, Layers& layers, Log& log);

  // Inline: asked for each touching pair on every step.
  bool GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (matrix_[static_cast<size_t>(a)] & (1u << b)) == 0;
  }
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // The layers that layer meets, as a mask.
  std::uint32_t CollisionMask(int layer) const;

  Vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = false;

 private:
  std::array<std::uint32_t, 32> matrix_{};
};

}  // namespace engine
