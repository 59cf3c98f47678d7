/*
 * Keeps what is held now in state_ and, apart from it, latches of what went down since the last
 * sample. For buttons, keys, touches and the mouse, a press writes both and a release changes only
 * state_. Sample merges the two into its output and then empties the latches, which is how a press
 * and release between two samples still shows once.
 */
#include "engine/input/ManualInputSource.h"

#include <algorithm>

namespace engine {

void ManualInputSource::SetAxis(std::string name, float value) {
  state_.axes[std::move(name)] = value;
}

void ManualInputSource::SetButton(std::string name, bool held) {
  if (held) {
    // Copied into the latch first, since the next line moves the name away.
    latchedButtons_.insert(name);
    state_.buttons.insert(std::move(name));
  } else {
    state_.buttons.erase(name);
  }
}

void ManualInputSource::Press(std::string name) {
  SetButton(name, true);
  SetButton(std::move(name), false);
}

void ManualInputSource::SetKey(KeyCode key, bool held) {
  if (held) {
    latchedKeys_.insert(key);
    state_.keys.insert(key);
  } else {
    state_.keys.erase(key);
  }
}

void ManualInputSource::PressKey(KeyCode key) {
  SetKey(key, true);
  SetKey(key, false);
}

void ManualInputSource::SetTouch(int fingerId, Vec2 position, float pressure) {
  const TouchPoint point{fingerId, position, pressure};
  auto it = std::find_if(state_.touches.begin(), state_.touches.end(),
                         [&](const TouchPoint& p) { return p.fingerId == fingerId; });
  if (it == state_.touches.end())
    state_.touches.push_back(point);
  else
    *it = point;
  // Refreshed on each move too, so a finger lifted before the sample is reported at its last
  // position.
  latchedTouches_[fingerId] = point;
}

void ManualInputSource::ReleaseTouch(int fingerId) {
  std::erase_if(state_.touches, [&](const TouchPoint& p) { return p.fingerId == fingerId; });
}

void ManualInputSource::SetMouseButton(int button, bool held) {
  if (button < 0 || button >= MOUSE_BUTTON_COUNT) return;
  const auto i = static_cast<size_t>(button);
  if (held) latchedMouse_[i] = true;
  state_.mouseButtons[i] = held;
}

void ManualInputSource::SetStick(std::string name, Vec2 vector, float pressure) {
  state_.sticks[std::move(name)] = {vector, pressure, true};
}

void ManualInputSource::ReleaseStick(std::string name) {
  // Resets the entry to its defaults rather than erasing it, so the stick's name stays in the map.
  state_.sticks[std::move(name)] = {};
}

void ManualInputSource::SetTouchButton(std::string name, bool pressed) {
  if (pressed) latchedTouchButtons_.insert(name);
  state_.touchButtons[std::move(name)] = pressed;
}

void ManualInputSource::PressTouchButton(std::string name) {
  SetTouchButton(name, true);
  SetTouchButton(std::move(name), false);
}

void ManualInputSource::Sample(float, int, InputState& out) {
  out = state_;
  out.buttons.insert(latchedButtons_.begin(), latchedButtons_.end());
  out.keys.insert(latchedKeys_.begin(), latchedKeys_.end());
  for (const auto& [id, point] : latchedTouches_) {
    auto held = std::find_if(out.touches.begin(), out.touches.end(),
                             [id = id](const TouchPoint& p) { return p.fingerId == id; });
    // A finger still down is already in the list; adding it again would give two points with one
    // id.
    if (held == out.touches.end()) out.touches.push_back(point);
  }
  for (size_t i = 0; i < latchedMouse_.size(); ++i) out.mouseButtons[i] |= latchedMouse_[i];
  for (const auto& name : latchedTouchButtons_) out.touchButtons[name] = true;
  // Emptied after the merge, so a press that was already released is gone from the next sample.
  latchedButtons_.clear();
  latchedKeys_.clear();
  latchedTouches_.clear();
  latchedMouse_ = {};
  latchedTouchButtons_.clear();
}

}  // namespace engine
