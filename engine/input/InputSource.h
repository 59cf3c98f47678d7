#pragma once

#include "engine/input/InputState.h"

namespace engine {

// Where a frame's input comes from: a device, a test, or a script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `out` with the state at the start of the frame. `out` still holds the previous
  // frame's sample (its storage is reused), so a source assigns it whole before adding to it.
  virtual void Sample(float time, int frame, InputState& out) = 0;
};

}  // namespace engine
