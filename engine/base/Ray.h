#pragma once

#include "engine/base/Vec.h"
#include "engine/base/Vector.h"

namespace engine {

// A half line; the direction is kept normalised (zero stays zero).
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(Vec3 origin, Vec3 direction) : origin(origin), direction(Normalize(direction)) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
