/*
 * Adds up straight distances between neighbouring waypoints; fewer than two points give 0.
 */
#include "engine/nav/Path.h"

#include <glm/geometric.hpp>

namespace engine {

float Path::GetTotalLength() const {
  float total = 0.0f;
  for (size_t i = 1; i < vectorPath.size(); ++i)
    total += glm::distance(vectorPath[i - 1], vectorPath[i]);
  return total;
}

}  // namespace engine
