/*
 * Turns keys into names and back by searching one table, so both directions agree. A key without a
 * row, None included, reads as "None", which does not parse back.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// The 16 must match the row count: a spare slot would be zero-filled, and the empty name would
// then parse as None.
constexpr std::array<std::pair<KeyCode, std::string_view>, 16> KEY_NAMES{{
    {KeyCode::W, "W"},
    {KeyCode::A, "A"},
    {KeyCode::S, "S"},
    {KeyCode::D, "D"},
    {KeyCode::F, "F"},
    {KeyCode::L, "L"},
    {KeyCode::P, "P"},
    {KeyCode::R, "R"},
    {KeyCode::U, "U"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::Return, "Return"},
    {KeyCode::JoystickButton0, "JoystickButton0"},
}};
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  for (const auto& [k, name] : KEY_NAMES)
    if (k == key) return name;
  return "None";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (const auto& [k, n] : KEY_NAMES)
    if (n == name) return k;
  return std::nullopt;
}

}  // namespace engine
