/*
 * Limits stick input as it is stored and clears it on release.
 */
#include "engine/input/TouchStick.h"

#include <algorithm>

namespace engine {

float TouchStick::tilt() const {
  return std::min(glm::length(vector()), 1.0f);
}

void TouchStick::SetValue(Vec2 vector, float pressure) {
  const float length = glm::length(vector);
  // Only longer vectors are divided, so zero is never a divisor: (3, 4) becomes (0.6, 0.8).
  vector_ = length > 1.0f ? vector / length : vector;
  pressure_ = std::clamp(pressure, 0.0f, 1.0f);
  held_ = true;
}

void TouchStick::Release() {
  vector_ = {0.0f, 0.0f};
  pressure_ = 0.0f;
  held_ = false;
}

}  // namespace engine
