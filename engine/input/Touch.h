#pragma once

#include "engine/base/Vec.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger on the screen as the game reads it in a frame.
struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f, 0.0f};
  TouchPhase phase = TouchPhase::Ended;
  float pressure = 0.0f;  // 0..1
};

}  // namespace engine
