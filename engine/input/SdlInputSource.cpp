/*
 * Turns SDL events into the game's input state. HandleEvent updates held state as each event
 * arrives: plain values go to state_, while keys, mouse buttons, pad buttons and triggers also
 * pass through SetInput, which works out the named controls bound to them. Sample then writes
 * state_ into the frame and lays the two key-driven sticks over it. Latches keep a press that
 * began and ended between two samples, and Sample clears them last, so it should run once per
 * frame after that frame's events.
 */
#include "engine/input/SdlInputSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Inputs are numbered in one space so that a control can be bound to several of them.
constexpr int MOUSE_INPUT = 1000;
// The bases keep the ranges apart: SDL scancodes stay below 512, so keys use their own number, and
// pad button b becomes 2000 + b without meeting a key or a trigger.
constexpr int PAD_BUTTON_INPUT = 2000;
constexpr int PAD_TRIGGER_INPUT = 3000;

// A named control counts as held while at least one of its inputs is held.
struct ButtonBinding {
  const char* button;
  std::vector<int> inputs;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. An input may stand in both tables: R holds "Reload" here and KeyCode::R in KeyBindings,
// and one SetInput call updates both.
const std::vector<ButtonBinding>& ButtonBindings() {
  static const std::vector<ButtonBinding> bindings = {
      {"Fire",
       {SDL_SCANCODE_LCTRL, PAD_TRIGGER_INPUT + SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
        PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}},
      {"Melee", {SDL_SCANCODE_SPACE, PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_B}},
      {"Pause", {SDL_SCANCODE_ESCAPE, PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_START}},
      {"Reload", {SDL_SCANCODE_R, PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_X}},
  };
  return bindings;
}

struct KeyBinding {
  KeyCode key;
  std::vector<int> inputs;
};

const std::vector<KeyBinding>& KeyBindings() {
  static const std::vector<KeyBinding> bindings = {
      {KeyCode::W, {SDL_SCANCODE_W}},
      {KeyCode::A, {SDL_SCANCODE_A}},
      {KeyCode::S, {SDL_SCANCODE_S}},
      {KeyCode::D, {SDL_SCANCODE_D}},
      {KeyCode::F, {SDL_SCANCODE_F, PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_Y}},
      {KeyCode::L, {SDL_SCANCODE_L}},
      {KeyCode::P, {SDL_SCANCODE_P}},
      {KeyCode::R, {SDL_SCANCODE_R}},
      {KeyCode::U, {SDL_SCANCODE_U}},
      {KeyCode::LeftShift, {SDL_SCANCODE_LSHIFT}},
      {KeyCode::Alpha0, {SDL_SCANCODE_0}},
      {KeyCode::Alpha7, {SDL_SCANCODE_7}},
      {KeyCode::Alpha8, {SDL_SCANCODE_8}},
      {KeyCode::Alpha9, {SDL_SCANCODE_9}},
      {KeyCode::Return, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}},
      {KeyCode::JoystickButton0, {PAD_BUTTON_INPUT + SDL_CONTROLLER_BUTTON_A}},
  };
  return bindings;
}

// Up, down, left, right; each stick takes two sets.
constexpr int MOVE_KEYS[4] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D};
constexpr int MOVE_ARROWS[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                SDL_SCANCODE_RIGHT};
// L is also listed in KeyBindings, so holding it steers right and holds KeyCode::L at the same
// time.
constexpr int AIM_KEYS[4] = {SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J, SDL_SCANCODE_L};

// Maps a raw axis to -1..1. The clamp is needed because the lowest raw value, -32768, divides to
// slightly below -1. A raw 16384 is about 0.5, which after the dead zone becomes (0.5 - 0.15) /
// 0.85, about 0.41; starting from 0 at the edge avoids a jump when the stick leaves the dead zone.
float AxisValue(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < SdlInputSource::STICK_DEAD_ZONE) return 0.0f;
  // The range past the dead zone is stretched back to 0..1.
  const float sign = v < 0.0f ? -1.0f : 1.0f;
  return sign * (std::abs(v) - SdlInputSource::STICK_DEAD_ZONE) /
         (1.0f - SdlInputSource::STICK_DEAD_ZONE);
}

}  // namespace

SdlInputSource::SdlInputSource() = default;

// Closes the pads that had no removal event; CloseController takes the others out of opened_, so
// none is closed twice.
SdlInputSource::~SdlInputSource() {
  for (auto& [id, pad] : opened_) SDL_GameControllerClose(pad);
}

void SdlInputSource::SetHints() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

bool SdlInputSource::IsMouseEvent(const SDL_Event& e) {
  return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
         e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
}

bool SdlInputSource::IsKeyboardEvent(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
}

// Sizes are held to at least 1, so the division in FromWindow stays defined when a window reports
// a size of zero.
void SdlInputSource::SetScreen(Vec2 windowSize, Vec2 drawableSize) {
  window_ = {std::max(windowSize.x, 1.0f), std::max(windowSize.y, 1.0f)};
  drawable_ = {std::max(drawableSize.x, 1.0f), std::max(drawableSize.y, 1.0f)};
}

// Scales window points to drawable pixels and flips y. With an 800x600 window and a 1600x1200
// drawable, the point (100, 50) becomes (200, 1100).
Vec2 SdlInputSource::FromWindow(float x, float y) const {
  const Vec2 scale = drawable_ / window_;
  return {x * scale.x, drawable_.y - y * scale.y};
}

// Updates the held set first, then recomputes each control bound to this input from all of its
// inputs. With Escape and Start both down, releasing Escape leaves "Pause" held. Releasing an
// input that was not held is harmless, which the controller removal code relies on.
void SdlInputSource::SetInput(int input, bool held) {
  if (held) {
    heldInputs_.insert(input);
    // A release does not undo the latch; it lasts until Sample, so KeyStick still sees a key
    // tapped between two frames.
    latchedInputs_.insert(input);
  } else {
    heldInputs_.erase(input);
  }
  for (const auto& b : ButtonBindings())
    if (std::find(b.inputs.begin(), b.inputs.end(), input) != b.inputs.end()) {
      const bool any = std::any_of(b.inputs.begin(), b.inputs.end(),
                                   [&](int i) { return heldInputs_.contains(i); });
      state_.SetButton(b.button, any);
    }
  for (const auto& k : KeyBindings())
    if (std::find(k.inputs.begin(), k.inputs.end(), input) != k.inputs.end()) {
      const bool any = std::any_of(k.inputs.begin(), k.inputs.end(),
                                   [&](int i) { return heldInputs_.contains(i); });
      state_.SetKey(k.key, any);
    }
}

void SdlInputSource::Key(SDL_Scancode code, bool held) {
  SetInput(static_cast<int>(code), held);
}

// Looks up the small number given to an SDL finger. Only a finger going down may create one, so
// motion from a finger that ReleaseAll dropped is ignored until it touches again.
std::optional<int> SdlInputSource::FingerId(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return std::nullopt;
  // The lowest free number, as phones number their fingers; one lifted since the last sample
  // is not free yet, or a new finger would read as the old one moving.
  int id = 0;
  // With fingers 0 and 1 down and 0 just lifted, a new finger gets 2; after the next Sample, 0 is
  // free again.
  while (liftedIds_.contains(id) || std::any_of(fingers_.begin(), fingers_.end(),
                                                [&](const auto& f) { return f.second == id; }))
    ++id;
  fingers_.emplace(finger, id);
  return id;
}

void SdlInputSource::Finger(const SDL_TouchFingerEvent& f, bool down, bool up) {
  if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already read as the mouse
  // A driver's garbage position is dropped rather than passed on as NaN.
  if (!up && (!std::isfinite(f.x) || !std::isfinite(f.y))) return;
  const auto id = FingerId(f.fingerId, down);
  if (!id) return;
  // Handled before the position is used, so a finger whose last position is not finite still lifts
  // instead of staying down.
  if (up) {
    // Still seen for the frame when it was down for less than a frame.
    state_.ReleaseTouch(*id);
    liftedIds_.insert(*id);
    fingers_.erase(f.fingerId);
    return;
  }
  // SDL gives finger positions as 0..1 of the window with y down, so y = 0.25 on a drawable 1200
  // high lands at 900.
  const float x = std::clamp(f.x, 0.0f, 1.0f) * drawable_.x;
  const float y = (1.0f - std::clamp(f.y, 0.0f, 1.0f)) * drawable_.y;
  // Screens without pressure report 0 or 1; a finger that is down presses.
  const float pressure = f.pressure > 0.0f ? std::min(f.pressure, 1.0f) : 1.0f;  // NaN: 1
  state_.SetTouch(*id, {x, y}, pressure);
}

// Cases that return are complete in themselves; only a controller being added or removed breaks
// out of the switch, to reach the rebuilding of the name list at the end.
void SdlInputSource::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      state_.SetMousePosition(mouse_);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      state_.SetMousePosition(mouse_);
      // Left, right, middle, as the engine numbers them.
      int button = -1;
      if (e.button.button == SDL_BUTTON_LEFT) button = 0;
      if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
      // Other buttons move the pointer but press nothing.
      if (button < 0) return;
      state_.SetMouseButton(button, down);
      SetInput(MOUSE_INPUT + button, down);
      if (button == 0) {
        // Decided once, at the press, with mouse_ already moved to the click: dragging off a
        // widget later does not start aiming, and a release ends it wherever the pointer is.
        mouseAim_ = down && !(pointerOnInterface && pointerOnInterface(mouse_));
        if (mouseAim_) mouseAimLatched_ = true;
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      Finger(e.tfinger, e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
      return;
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device SDL passes a device index, for a removed one an instance id.
      // OpenController returns the instance id, so controllers_ can be matched on removal.
      auto opened = OpenController(e.cdevice.which);
      if (!opened) return;
      const bool known = std::any_of(controllers_.begin(), controllers_.end(),
                                     [&](const auto& c) { return c.first == opened->first; });
      if (!known) controllers_.push_back(std::move(*opened));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = e.cdevice.which;
      // An id that was not listed has nothing to release, and the names stay as they are.
      if (std::erase_if(controllers_, [&](const auto& c) { return c.first == id; }) == 0) return;
      CloseController(id);
      // Whatever it held is let go.
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SetInput(PAD_BUTTON_INPUT + b, false);
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) SetInput(PAD_TRIGGER_INPUT + a, false);
      for (const char* axis :
           {"Horizontal", "Vertical", "Right Stick Horizontal", "Right Stick Vertical"})
        state_.SetAxis(axis, 0.0f);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      SetInput(PAD_BUTTON_INPUT + e.cbutton.button, down);
      // The pad's arrows are the left stick at full tilt.
      const float v = down ? 1.0f : 0.0f;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          state_.SetAxis("Vertical", v);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          state_.SetAxis("Vertical", -v);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          state_.SetAxis("Horizontal", -v);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          state_.SetAxis("Horizontal", v);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = AxisValue(e.caxis.value);
      // Stick y points down in SDL and up in the game.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          state_.SetAxis("Horizontal", v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          state_.SetAxis("Vertical", -v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          state_.SetAxis("Right Stick Horizontal", v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          state_.SetAxis("Right Stick Vertical", -v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          // The threshold applies after the dead zone is stretched, so the trigger must travel
          // about 0.5 * 0.85 + 0.15 = 0.575 of its range.
          SetInput(PAD_TRIGGER_INPUT + e.caxis.axis, v >= TRIGGER_PRESSED);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      return;
    default:
      return;
  }
  // A controller came or went.
  names_.clear();
  for (const auto& [id, name] : controllers_) names_.push_back(name);
  state_.SetGamepadConnected(!controllers_.empty());
}

void SdlInputSource::ReleaseAll() {
  // Walks a copy, because SetInput erases from heldInputs_ and would invalidate the iterator.
  for (int input : std::set<int>(heldInputs_)) SetInput(input, false);
  // Neither binding table lists a mouse input, so SetInput above does not reach these buttons in
  // state_.
  for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) state_.SetMouseButton(b, false);
  mouseAim_ = false;
  for (const auto& [finger, id] : fingers_) {
    state_.ReleaseTouch(id);
    liftedIds_.insert(id);
  }
  fingers_.clear();
}

// Keeps one open handle per instance id in opened_, which owns it until CloseController or the
// destructor. A missing or empty name is shown as "Controller".
std::optional<std::pair<SDL_JoystickID, std::string>> SdlInputSource::OpenController(
    int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Current().Warningf("[Warning] controller {} could not be opened: {}", deviceIndex,
                            SDL_GetError());
    return std::nullopt;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (opened_.contains(id)) {
    SDL_GameControllerClose(pad);  // SDL counts opens; keep one
  } else {
    opened_.emplace(id, pad);
  }
  const char* name = SDL_GameControllerName(pad);
  std::string shown = name && *name ? name : "Controller";
  Log::Current().Infof("controller connected: {}", shown);
  return std::make_pair(id, std::move(shown));
}

void SdlInputSource::CloseController(SDL_JoystickID id) {
  auto it = opened_.find(id);
  if (it == opened_.end()) return;
  SDL_GameControllerClose(it->second);
  opened_.erase(it);
  Log::Current().Infof("controller disconnected");
}

// Writes the stick only while it is held and once more on the frame after. Opposite keys cancel to
// a zero direction but still count as held, so W with S gives a centred stick rather than a
// released one.
void SdlInputSource::KeyStick(const char* name, const int* keys, const int* moreKeys, bool mouse,
                              InputState& out) {
  const auto active = [&](int input) {
    return heldInputs_.contains(input) || latchedInputs_.contains(input);
  };
  Vec2 v{0.0f, 0.0f};
  bool held = false;
  const auto addSet = [&](const int* set) {
    const float dirs[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i)
      if (active(set[i])) {
        v += Vec2(dirs[i][0], dirs[i][1]);
        held = true;
      }
  };
  addSet(keys);
  if (moreKeys) addSet(moreKeys);
  // Keys win over the mouse, which aims only when no key of this stick is active.
  if (!held && mouse && (mouseAim_ || mouseAimLatched_)) {
    held = true;
    const Vec2 d = mouse_ - drawable_ * 0.5f;
    const float len = glm::length(d);
    // On a 1600x1200 drawable the centre is (800, 600), so a pointer at (800, 900) aims (0, 1). A
    // pointer exactly at the centre gives zero instead of dividing by zero.
    v = len > 0.0f ? d / len : Vec2(0.0f);
  }
  // A reference into the map, starting as false for a new name, so the assignment at the end is
  // what the next sample reads.
  bool& before = stickHeldLastSample_[name];
  if (held)
    out.sticks[name] = {v, 1.0f, true};
  else if (before)
    out.sticks[name] = {};  // let go once; afterwards the stick is the interface's
  before = held;
}

void SdlInputSource::Sample(float time, int frame, InputState& out) {
  state_.Sample(time, frame, out);
  KeyStick("moveStick", MOVE_KEYS, MOVE_ARROWS, false, out);
  KeyStick("fireStick", AIM_KEYS, nullptr, true, out);
  // Cleared only after both sticks have read the latches; clearing earlier would lose short taps.
  latchedInputs_.clear();
  liftedIds_.clear();
  mouseAimLatched_ = false;
}

}  // namespace engine
