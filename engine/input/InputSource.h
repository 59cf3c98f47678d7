#pragma once

#include "engine/input/InputState.h"

namespace engine {

// Where a frame's input comes from: a device, a test, or a script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `out` (fresh each frame) with the state at the start of the frame.
  virtual void Sample(float time, int frame, InputState& out) = 0;
};

}  // namespace engine
