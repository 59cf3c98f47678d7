#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The keyboard keys the game reads (for development builds), and the two the interface's
// gamepad focus submits with: Return and a controller's bottom face button.
enum class KeyCode {
  None,
  W,
  A,
  S,
  D,
  F,
  L,
  P,
  R,
  U,
  LeftShift,
  Alpha0,
  Alpha7,
  Alpha8,
  Alpha9,
  Return,
  JoystickButton0,
};

// The name a script uses for the key ("W", "LeftShift", "Alpha7").
std::string_view KeyCodeName(KeyCode key);
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace engine
