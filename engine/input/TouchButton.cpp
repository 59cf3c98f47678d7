/*
 * Turns raw press changes that arrive between frames into a pressed state and edges that hold for
 * a whole frame.
 */
#include "engine/input/TouchButton.h"

namespace engine {

void TouchButton::SetPressed(bool pressed) {
  if (pressed && !raw_) latched_ = true;
  raw_ = pressed;
}

void TouchButton::BeginFrame() {
  const bool now = raw_ || latched_;
  latched_ = false;
  down_ = now && !pressed_;
  up_ = !now && pressed_;
  pressed_ = now;
}

}  // namespace engine
