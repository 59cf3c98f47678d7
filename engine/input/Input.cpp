/*
 * Turns the states reported by an input source into the values and edges that game code reads
 * during a frame. BeginFrame samples the source, filters the sample, moves the current state to
 * the previous one and then derives key and button edges and touch phases by comparing the two.
 * The getters only read these results, so nothing they return changes until the next BeginFrame.
 * On-screen sticks and buttons are kept apart by name and can be driven by the source as well.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 4> AXIS_NAMES{
    "Horizontal", "Vertical", "Right Stick Horizontal", "Right Stick Vertical"};
constexpr std::array<std::string_view, 4> BUTTON_NAMES{"Fire", "Melee", "Pause", "Reload"};

// Compares two sets of held items: from {Fire} to {Fire, Reload}, down gets Reload and up stays
// empty. An item in both sets gives no edge.
template <typename Set>
void Edges(const Set& before, const Set& now, Set& down, Set& up) {
  down.clear();
  up.clear();
  for (const auto& k : now)
    if (!before.contains(k)) down.insert(k);
  for (const auto& k : before)
    if (!now.contains(k)) up.insert(k);
}

// The mouse getters check this before they index the fixed array of button states.
bool ValidMouseButton(int button) {
  return button >= 0 && button < MOUSE_BUTTON_COUNT;
}

}  // namespace

Input::Input() = default;
Input::~Input() = default;

bool Input::IsAxis(std::string_view name) {
  return std::find(AXIS_NAMES.begin(), AXIS_NAMES.end(), name) != AXIS_NAMES.end();
}

bool Input::IsButton(std::string_view name) {
  return std::find(BUTTON_NAMES.begin(), BUTTON_NAMES.end(), name) != BUTTON_NAMES.end();
}

// Takes ownership and destroys the old source. The states stay, so the next frame's edges compare
// the new source with the old one's last sample; with a null source everything held shows as
// released once.
void Input::SetSource(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
}

void Input::BeginFrame(float time, int frame) {
  // Copies, not moves: assigning into a kept map reuses its nodes, so steady input costs no
  // allocation from frame to frame.
  if (source_)
    source_->Sample(time, frame, sample_);
  else
    sample_ = InputState{};

  // Names the game does not know are dropped, and values kept to the axis range.
  std::erase_if(sample_.axes, [](const auto& a) { return !IsAxis(a.first); });
  for (auto& [name, value] : sample_.axes) value = std::clamp(value, -1.0f, 1.0f);
  std::erase_if(sample_.buttons, [](const std::string& b) { return !IsButton(b); });

  // The last frame's state becomes the previous one whole; the new one is copied into the
  // storage of the one before.
  std::swap(previous_, current_);
  // The swap must come first, since the edges and touch phases below need the last frame in
  // previous_. Filtering is done by now, so unknown names cannot cause edges.
  current_ = sample_;
  Edges(previous_.buttons, current_.buttons, buttonsDown_, buttonsUp_);
  Edges(previous_.keys, current_.keys, keysDown_, keysUp_);
  UpdateTouches();
  ApplyOnScreenControls(current_);
}

// Touches only the controls named in the state, creating them on first use. Presses are set before
// BeginFrame runs on the buttons, and it runs on every existing button, including those the source
// does not name.
void Input::ApplyOnScreenControls(const InputState& state) {
  for (const auto& [name, sample] : state.sticks) {
    TouchStick& stick = Stick(name);
    if (sample.held)
      stick.SetValue(sample.vector, sample.pressure);
    else
      stick.Release();
  }
  for (const auto& [name, pressed] : state.touchButtons) OnScreenButton(name).SetPressed(pressed);
  for (auto& [name, button] : onScreenButtons_) button->BeginFrame();
}

// Matches fingers by id between the two frames. Finger 1 going from (10, 10) to (12, 10) is Moved;
// finger 2, missing now, is added once more as Ended at its last position with pressure 0. A
// finger lifted and put down again between two samples under the same id shows neither Ended nor
// Began.
void Input::UpdateTouches() {
  auto findIn = [](const std::vector<TouchPoint>& points, int id) -> const TouchPoint* {
    for (const auto& p : points)
      if (p.fingerId == id) return &p;
    return nullptr;
  };
  touches_.clear();
  for (const TouchPoint& p : current_.touches) {
    // A finger reported twice keeps its first entry.
    if (findIn(current_.touches, p.fingerId) != &p) continue;
    const TouchPoint* before = findIn(previous_.touches, p.fingerId);
    TouchPhase phase = !before                          ? TouchPhase::Began
                       : before->position != p.position ? TouchPhase::Moved
                                                        : TouchPhase::Stationary;
    touches_.push_back({p.fingerId, p.position, phase, std::clamp(p.pressure, 0.0f, 1.0f)});
  }
  for (const TouchPoint& p : previous_.touches)
    if (!findIn(current_.touches, p.fingerId) && findIn(previous_.touches, p.fingerId) == &p)
      touches_.push_back({p.fingerId, p.position, TouchPhase::Ended, 0.0f});
}

bool Input::KnownAxis(std::string_view name) const {
  if (IsAxis(name)) return true;
  // insert reports whether the entry is new, so each unknown name is logged once, not every frame.
  // The prefix keeps axes and buttons apart, so a name wrong as both is logged for each.
  if (warned_.insert(std::string("axis:").append(name)).second)
    Log::Current().Warningf("Input axis \"{}\" is not defined", name);
  return false;
}

bool Input::KnownButton(std::string_view name) const {
  if (IsButton(name)) return true;
  if (warned_.insert(std::string("button:").append(name)).second)
    Log::Current().Warningf("Input button \"{}\" is not defined", name);
  return false;
}

float Input::GetAxis(std::string_view name) const {
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (!KnownAxis(name)) return 0.0f;
  auto it = current_.axes.find(name);
  // A known axis that the source did not report reads as 0, not as an error.
  return it == current_.axes.end() ? 0.0f : it->second;
}

bool Input::GetButton(std::string_view name) const {
  return KnownButton(name) && current_.buttons.contains(name);
}

bool Input::GetButtonDown(std::string_view name) const {
  return KnownButton(name) && buttonsDown_.contains(name);
}

bool Input::GetButtonUp(std::string_view name) const {
  return KnownButton(name) && buttonsUp_.contains(name);
}

bool Input::GetKey(KeyCode key) const {
  return current_.keys.contains(key);
}
bool Input::GetKeyDown(KeyCode key) const {
  return keysDown_.contains(key);
}
bool Input::GetKeyUp(KeyCode key) const {
  return keysUp_.contains(key);
}

// A bad index gives a default Touch and a warning on every call. Valid indices run from 0 to
// touchCount() - 1 and hold for this frame only, as UpdateTouches rebuilds the list.
Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    Log::Current().Warningf("Input: no touch {} (touchCount is {})", index, touchCount());
    return {};
  }
  return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
  return ValidMouseButton(button) && current_.mouseButtons[static_cast<size_t>(button)];
}

// Mouse edges are worked out on demand from the two states. GetMouseButton comes first because it
// checks the range, so previous_ is indexed only with a valid button.
bool Input::GetMouseButtonDown(int button) const {
  return GetMouseButton(button) && !previous_.mouseButtons[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const {
  return ValidMouseButton(button) && !current_.mouseButtons[static_cast<size_t>(button)] &&
         previous_.mouseButtons[static_cast<size_t>(button)];
}

// The control lives behind a unique_ptr and is not removed or replaced here, so the reference
// holds while others are added. The lookup takes the string_view directly; a string is built only
// for a new name.
TouchStick& Input::Stick(std::string_view name) {
  auto it = sticks_.find(name);
  if (it == sticks_.end())
    it = sticks_.emplace(std::string(name), std::make_unique<TouchStick>(std::string(name))).first;
  return *it->second;
}

TouchButton& Input::OnScreenButton(std::string_view name) {
  auto it = onScreenButtons_.find(name);
  if (it == onScreenButtons_.end())
    it = onScreenButtons_
             .emplace(std::string(name), std::make_unique<TouchButton>(std::string(name)))
             .first;
  return *it->second;
}

}  // namespace engine
