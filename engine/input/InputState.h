#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/input/KeyCode.h"

namespace engine {

inline constexpr int MOUSE_BUTTON_COUNT = 3;

// A finger down at the moment of sampling; Input works out the phases from frame to frame.
struct TouchPoint {
  int fingerId = 0;
  Vec2 position{0.0f, 0.0f};
  float pressure = 1.0f;
};

struct StickSample {
  Vec2 vector{0.0f, 0.0f};
  float pressure = 0.0f;
  bool held = false;
};

// Everything an input source reports for one frame. Plain data, so a run can be recorded
// and replayed. Edges are not stored: Input derives them from consecutive records.
struct InputState {
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> buttons;  // held
  std::set<KeyCode> keys;                      // held
  std::vector<TouchPoint> touches;
  Vec2 mousePosition{0.0f, 0.0f};
  std::array<bool, MOUSE_BUTTON_COUNT> mouseButtons{};
  bool gamepadConnected = false;
  // Only the on-screen sticks and buttons this source drives; the others are left to the UI.
  std::map<std::string, StickSample, std::less<>> sticks;
  std::map<std::string, bool, std::less<>> touchButtons;
};

}  // namespace engine
