#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/input/InputSource.h"

namespace engine {

// Input set directly by tests and tools. Values hold until changed. Anything pressed and
// released again between two frames still shows as held for exactly one frame.
class ManualInputSource : public InputSource {
 public:
  void SetAxis(std::string name, float value);
  void SetButton(std::string name, bool held);
  // Down for one frame, then up.
  void Press(std::string name);

  void SetKey(KeyCode key, bool held);
  void PressKey(KeyCode key);

  void SetTouch(int fingerId, Vec2 position, float pressure = 1.0f);
  void ReleaseTouch(int fingerId);

  void SetMousePosition(Vec2 position) { state_.mousePosition = position; }
  void SetMouseButton(int button, bool held);

  void SetGamepadConnected(bool connected) { state_.gamepadConnected = connected; }

  void SetStick(std::string name, Vec2 vector, float pressure = 1.0f);
  void ReleaseStick(std::string name);
  void SetTouchButton(std::string name, bool pressed);
  void PressTouchButton(std::string name);

  void Sample(float time, int frame, InputState& out) override;

 private:
  InputState state_;
  // Went down since the last sample, even if already released.
  std::set<std::string, std::less<>> latchedButtons_;
  std::set<KeyCode> latchedKeys_;
  std::map<int, TouchPoint> latchedTouches_;
  std::array<bool, MOUSE_BUTTON_COUNT> latchedMouse_{};
  std::set<std::string, std::less<>> latchedTouchButtons_;
};

}  // namespace engine
