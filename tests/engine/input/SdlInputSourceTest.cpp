/*
 * Feeds hand-built SDL events to an SdlInputSource and checks what the game then reads from
 * engine::Input: sticks, buttons, keys, axes, touches, mouse and controllers. Small builders make
 * one SDL_Event each, Cases() groups them into frames with the expected readings, and the first
 * test plays every case against a fresh Input. In a frame the events go to the source first and
 * BeginFrame follows, as the readings belong to the frame just begun. Input takes ownership of the
 * source, so each test keeps a reference to it from before the hand-over. The last two tests need
 * steps the table cannot express.
 */
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"
#include "tests/engine/input/CapturedLog.h"

using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Controllers without a device: every one that is added opens as "Pad <index>".
class FakePadSource : public engine::SdlInputSource {
 protected:
  // Never returns an empty optional, so a pad that is added always counts as opened. The id is 100
  // plus the device index, which keeps the two kinds of number apart: code that mixed them up
  // would look for pad 0 and not find it under 100.
  std::optional<std::pair<SDL_JoystickID, std::string>> OpenController(int index) override {
    return std::make_pair(static_cast<SDL_JoystickID>(100 + index), "Pad " + std::to_string(index));
  }
  void CloseController(SDL_JoystickID) override {}
};

// Zero-initialises the whole event so that fields a test does not set have a known value. SDL
// reports a held key as further key-down events with repeat set, which is why repeat is separate
// from down.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Down(SDL_Scancode code) {
  return Key(code, true);
}
SDL_Event Up(SDL_Scancode code) {
  return Key(code, false);
}

// Takes window points with y down, as SDL reports them. The source has to turn these into drawable
// pixels with y up. Passing SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a
// finger.
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Carries the pointer position as well as the button, so a press can set the aim without a motion
// event before it.
SDL_Event MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Takes x and y as fractions of the window from 0 to 1 with y down, as SDL does for touches. The
// finger id is SDL's own and may be any number; the game sees a small number instead. A touch id
// of SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, float pressure = 1.0f,
                 SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = pressure;
  return e;
}

// For an added controller SDL puts the device index in which. The later events of that controller
// carry the instance id that opening it gave.
SDL_Event PadAdded(int index) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEADDED;
  e.cdevice.which = index;
  return e;
}

SDL_Event PadRemoved(int index) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  // A removal names the instance id, not the device index, so this must match the 100 + index that
  // FakePadSource hands out.
  e.cdevice.which = 100 + index;
  return e;
}

// Speaks for instance 100, which is the pad added with index 0. A case must therefore send
// PadAdded(0) first. SDL's stick axes run from -32768 to 32767 with down positive.
SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 100;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

// Also comes from instance 100. In the case with two pads, what is held thus belongs to "Pad 0"
// and must be let go when that pad is removed.
SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 100;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// Position is in drawable pixels with y up, and fingerId is the number the game sees, not SDL's
// finger id.
struct TouchExpect {
  int fingerId;
  Vec2 position;
  TouchPhase phase;
};

// What the game reads after one frame's events. Sticks not named are not held.
struct Expect {
  // A stick listed with {0, 0} differs from one left out: the first must be held at rest, as with
  // A and D together, while the second must not be held at all.
  std::map<std::string, Vec2> sticks = {};
  std::set<std::string> buttons = {};
  std::set<KeyCode> keys = {};
  // Only the axes listed here are compared, unlike buttons and keys, where one left out must read
  // as up.
  std::map<std::string, float> axes = {};
  // Compared by index, so the order counts as well as the content. A finger that has ended comes
  // after those still down.
  std::vector<TouchExpect> touches = {};
  // Left empty, the pointer position is not compared in that frame.
  std::optional<Vec2> mouse = {};
  bool leftMouse = false;
  bool gamepad = false;
  std::vector<std::string> pads = {};
};

struct Frame {
  std::vector<SDL_Event> events;
  Expect expect;
};

// The frames run in order on one Input, so whatever is held at the end of one frame is still held
// in the next unless an event lets it go.
struct Case {
  const char* what;
  std::vector<Frame> frames;
};

constexpr float D = 0.70710678f;  // a diagonal stick's components
// The expected value of an axis pushed to 16384. The range from the edge of the dead zone to full
// tilt is stretched to 0..1, so the value does not jump when the stick leaves the zone. If the
// zone were 0.2, an input of about 0.5 would give (0.5 - 0.2) / 0.8 = 0.375.
constexpr float AXIS_HALF = (16384.0f / 32767.0f - engine::SdlInputSource::STICK_DEAD_ZONE) /
                            (1.0f - engine::SdlInputSource::STICK_DEAD_ZONE);

// The table is built on the first call and shared by reference after that. Each row gives a
// description, then pairs of events and expected readings. An empty pair {{}, {}} is a frame
// without events in which everything must have been let go.
const std::vector<Case>& Cases() {
  // Positions assume the 400x300 window and 800x600 drawable set by the test. The pointer at (300,
  // 75) becomes x = 600 and y = 600 - 150 = 450, which is (200, 150) from the centre (400, 300);
  // divided by its length 250 that aims at (0.8, 0.6). A finger at (0.25, 0.25) becomes (0.25 *
  // 800, 0.75 * 600) = (200, 450). The axis value -32768 is slightly more than full tilt when
  // divided by 32767, yet must still read 1.
  static const std::vector<Case> cases = {
      {"W holds the move stick forward and is the key W",
       {{{Down(SDL_SCANCODE_W)}, {.sticks = {{"moveStick", {0, 1}}}, .keys = {KeyCode::W}}}}},
      {"W and D together move diagonally at full tilt",
       {{{Down(SDL_SCANCODE_W), Down(SDL_SCANCODE_D)},
         {.sticks = {{"moveStick", {D, D}}}, .keys = {KeyCode::W, KeyCode::D}}}}},
      {"the arrows move as WASD does",
       {{{Down(SDL_SCANCODE_LEFT), Down(SDL_SCANCODE_DOWN)},
         {.sticks = {{"moveStick", {-D, -D}}}}}}},
      {"opposite keys cancel out but still hold the stick",
       {{{Down(SDL_SCANCODE_A), Down(SDL_SCANCODE_D)},
         {.sticks = {{"moveStick", {0, 0}}}, .keys = {KeyCode::A, KeyCode::D}}}}},
      {"a tap shorter than a frame moves for one frame, then lets go",
       {{{Down(SDL_SCANCODE_S), Up(SDL_SCANCODE_S)},
         {.sticks = {{"moveStick", {0, -1}}}, .keys = {KeyCode::S}}},
        {{}, {}}}},
      {"IJKL aim with the fire stick; L is also the key L",
       {{{Down(SDL_SCANCODE_K), Down(SDL_SCANCODE_L)},
         {.sticks = {{"fireStick", {D, -D}}}, .keys = {KeyCode::L}}}}},
      {"the left mouse button aims from the screen centre towards the pointer",
       // Window 400x300 points, drawable 800x600 pixels: (300, 75) is pixel (600, 450) y up.
       {{{MouseButton(SDL_BUTTON_LEFT, true, 300, 75)},
         {.sticks = {{"fireStick", {0.8f, 0.6f}}}, .mouse = Vec2(600, 450), .leftMouse = true}},
        {{MouseMove(100, 150)},
         {.sticks = {{"fireStick", {-1, 0}}}, .mouse = Vec2(200, 300), .leftMouse = true}},
        {{MouseButton(SDL_BUTTON_LEFT, false, 100, 150)}, {.mouse = Vec2(200, 300)}}}},
      {"the mouse alone only moves the pointer", {{{MouseMove(0, 0)}, {.mouse = Vec2(0, 600)}}}},
      {"keys for the game's buttons",
       {{{Down(SDL_SCANCODE_SPACE), Down(SDL_SCANCODE_ESCAPE), Down(SDL_SCANCODE_R),
          Down(SDL_SCANCODE_LCTRL), Down(SDL_SCANCODE_F)},
         {.buttons = {"Melee", "Pause", "Reload", "Fire"}, .keys = {KeyCode::R, KeyCode::F}}}}},
      {"development keys",
       {{{Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_7), Down(SDL_SCANCODE_U),
          Down(SDL_SCANCODE_P)},
         {.keys = {KeyCode::LeftShift, KeyCode::Alpha7, KeyCode::U, KeyCode::P}}}}},
      {"key repeats change nothing",
       {{{Down(SDL_SCANCODE_SPACE)}, {.buttons = {"Melee"}}},
        {{Key(SDL_SCANCODE_SPACE, true, true), Up(SDL_SCANCODE_SPACE),
          Key(SDL_SCANCODE_SPACE, true, true)},
         {}}}},
      {"a controller is named and its sticks are the four axes (y up, dead zone)",
       {{{PadAdded(0), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
          PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768), PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 3000),
          PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 16384)},
         {.axes = {{"Horizontal", 1.0f},
                   {"Vertical", 1.0f},
                   {"Right Stick Horizontal", 0.0f},
                   {"Right Stick Vertical", -AXIS_HALF}},
          .gamepad = true,
          .pads = {"Pad 0"}}}}},
      {"controller buttons and the right trigger",
       {{{PadAdded(0), PadButton(SDL_CONTROLLER_BUTTON_B, true),
          PadButton(SDL_CONTROLLER_BUTTON_X, true), PadButton(SDL_CONTROLLER_BUTTON_START, true),
          PadButton(SDL_CONTROLLER_BUTTON_Y, true),
          PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)},
         {.buttons = {"Melee", "Reload", "Pause", "Fire"},
          .keys = {KeyCode::F},
          .gamepad = true,
          .pads = {"Pad 0"}}}}},
      {"the pad's A and the Return key submit; its arrows are the left stick",
       {{{PadAdded(0), PadButton(SDL_CONTROLLER_BUTTON_A, true), Down(SDL_SCANCODE_RETURN),
          PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)},
         {.keys = {KeyCode::JoystickButton0, KeyCode::Return},
          .axes = {{"Horizontal", -1.0f}, {"Vertical", 0.0f}},
          .gamepad = true,
          .pads = {"Pad 0"}}},
        {{PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
          PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true)},
         {.keys = {KeyCode::JoystickButton0, KeyCode::Return},
          .axes = {{"Horizontal", 0.0f}, {"Vertical", 1.0f}},
          .gamepad = true,
          .pads = {"Pad 0"}}}}},
      {"a button held by two inputs stays held until both let go",
       {{{PadAdded(0), Down(SDL_SCANCODE_ESCAPE), PadButton(SDL_CONTROLLER_BUTTON_START, true),
          Up(SDL_SCANCODE_ESCAPE)},
         {.buttons = {"Pause"}, .gamepad = true, .pads = {"Pad 0"}}},
        {{PadButton(SDL_CONTROLLER_BUTTON_START, false)}, {.gamepad = true, .pads = {"Pad 0"}}}}},
      {"a controller unplugged lets go of what it held",
       {{{PadAdded(0), PadAdded(1), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
          PadButton(SDL_CONTROLLER_BUTTON_B, true)},
         {.buttons = {"Melee"},
          .axes = {{"Horizontal", 1.0f}},
          .gamepad = true,
          .pads = {"Pad 0", "Pad 1"}}},
        {{PadRemoved(0)}, {.axes = {{"Horizontal", 0.0f}}, .gamepad = true, .pads = {"Pad 1"}}},
        {{PadRemoved(1)}, {.gamepad = false}}}},
      {"fingers are numbered from 0 and placed in drawable pixels, y up",
       {{{Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f), Finger(SDL_FINGERDOWN, 78, 1.0f, 1.0f, 0.0f)},
         {.touches = {{0, {200, 450}, TouchPhase::Began}, {1, {800, 0}, TouchPhase::Began}}}},
        {{Finger(SDL_FINGERMOTION, 78, 0.5f, 0.5f)},
         {.touches = {{0, {200, 450}, TouchPhase::Stationary},
                      {1, {400, 300}, TouchPhase::Moved}}}},
        {{Finger(SDL_FINGERUP, 77, 0.25f, 0.25f), Finger(SDL_FINGERDOWN, 79, 0.0f, 0.0f)},
         // A new finger in the frame another is lifted does not take its number yet.
         {.touches = {{1, {400, 300}, TouchPhase::Stationary},
                      {2, {0, 600}, TouchPhase::Began},
                      {0, {200, 450}, TouchPhase::Ended}}}},
        {{Finger(SDL_FINGERDOWN, 80, 0.5f, 0.0f)},
         {.touches = {{1, {400, 300}, TouchPhase::Stationary},
                      {2, {0, 600}, TouchPhase::Stationary},
                      {0, {400, 600}, TouchPhase::Began}}}}}},
      {"a tap shorter than a frame is still seen once",
       {{{Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
         {.touches = {{0, {400, 300}, TouchPhase::Began}}}},
        {{}, {.touches = {{0, {400, 300}, TouchPhase::Ended}}}}}},
      {"a finger at a position that is not a number is not a touch",
       {{{Finger(SDL_FINGERDOWN, 1, std::nanf(""), 0.5f),
          Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f, std::nanf(""))},
         {.touches = {{0, {400, 300}, TouchPhase::Began}}}},
        {{Finger(SDL_FINGERMOTION, 2, 0.5f, INFINITY)},
         {.touches = {{0, {400, 300}, TouchPhase::Stationary}}}}}},
      {"mouse made from touch and touch made from the mouse are not read twice",
       {{{MouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID),
          MouseMove(20, 20, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 1.0f, SDL_MOUSE_TOUCHID)},
         {}}}},
      {"losing the window's focus lets go of everything",
       {{{Down(SDL_SCANCODE_W), Down(SDL_SCANCODE_SPACE), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)},
         {.sticks = {{"moveStick", {0, 1}}},
          .buttons = {"Melee"},
          .keys = {KeyCode::W},
          .touches = {{0, {400, 300}, TouchPhase::Began}}}},
        {{FocusLost()}, {.touches = {{0, {400, 300}, TouchPhase::Ended}}}}}},
  };
  return cases;
}

}  // namespace

TEST(SdlInputSourceTest, EventsBecomeTheGamesAxesButtonsSticksAndTouches) {
  engine::testing::CapturedLog log;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A new Input and source for each case, so nothing held in one case leaks into the next.
    engine::Input input;
    auto owned = std::make_unique<FakePadSource>();
    // Taken before the move below, which leaves owned empty. It stays usable because input keeps
    // the source for the rest of the loop body.
    FakePadSource& source = *owned;
    // Twice as many pixels as points in both directions, so a position that was not converted
    // shows up as half the expected one.
    source.SetScreen({400, 300}, {800, 600});
    input.SetSource(std::move(owned));
    int frame = 0;
    for (const Frame& f : c.frames) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // All events of the frame arrive before BeginFrame. That is how a press and release in one
      // batch can test that a short tap is still seen.
      for (const SDL_Event& e : f.events) source.HandleEvent(e);
      input.BeginFrame(static_cast<float>(frame) / 30.0f, frame);
      ++frame;
      const Expect& x = f.expect;
      // Both sticks are looked at in every frame, so an event that moves the wrong one fails too.
      // A stick that is not held must also read a zero vector.
      for (const char* stick : {"moveStick", "fireStick"}) {
        auto it = x.sticks.find(stick);
        const engine::TouchStick& s = input.Stick(stick);
        EXPECT_EQ(s.held(), it != x.sticks.end()) << stick;
        const Vec2 v = it == x.sticks.end() ? Vec2(0.0f) : it->second;
        EXPECT_NEAR(s.vector().x, v.x, 1e-5f) << stick;
        EXPECT_NEAR(s.vector().y, v.y, 1e-5f) << stick;
      }
      for (const char* b : {"Fire", "Melee", "Pause", "Reload"})
        EXPECT_EQ(input.GetButton(b), x.buttons.contains(b)) << b;
      // Steps through the key codes by value, so a key the case does not list must read as up.
      // Codes outside W to JoystickButton0 are not compared.
      for (int k = static_cast<int>(KeyCode::W); k <= static_cast<int>(KeyCode::JoystickButton0);
           ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(input.GetKey(key), x.keys.contains(key)) << engine::KeyCodeName(key);
      }
      for (const auto& [axis, value] : x.axes)
        EXPECT_NEAR(input.GetAxis(axis), value, 1e-5f) << axis;
      // Fatal, because the loop below indexes x.touches by the same count. A mismatch ends the
      // whole test, including the cases still to come.
      ASSERT_EQ(input.touchCount(), static_cast<int>(x.touches.size()));
      for (int i = 0; i < input.touchCount(); ++i) {
        const engine::Touch t = input.GetTouch(i);
        EXPECT_EQ(t.fingerId, x.touches[i].fingerId) << i;
        EXPECT_EQ(t.position, x.touches[i].position) << i;
        EXPECT_EQ(t.phase, x.touches[i].phase) << i;
      }
      if (x.mouse) {
        EXPECT_EQ(input.mousePosition(), *x.mouse);
      }
      EXPECT_EQ(input.GetMouseButton(0), x.leftMouse);
      EXPECT_EQ(input.gamepadConnected(), x.gamepad);
      // Without a gamepad the list of names must be empty. With one, a case may leave pads out and
      // the names are then not compared.
      if (!x.pads.empty() || !x.gamepad) {
        EXPECT_EQ(source.controllerNames(), x.pads);
      }
    }
  }
}

// The source lets go of the stick once, in the frame where the last key is released. Were it to
// release the stick in every frame without a key, an on-screen stick could never stay held.
TEST(SdlInputSourceTest, KeyboardStickLeavesTheStickToTheInterfaceWhenLetGo) {
  engine::Input input;
  auto owned = std::make_unique<FakePadSource>();
  FakePadSource& source = *owned;
  input.SetSource(std::move(owned));
  source.HandleEvent(Down(SDL_SCANCODE_W));
  input.BeginFrame(0.0f, 0);
  source.HandleEvent(Up(SDL_SCANCODE_W));
  input.BeginFrame(0.1f, 1);
  EXPECT_FALSE(input.Stick("moveStick").held());
  // An on-screen stick now holds it; the keyboard does not undo that every frame.
  input.Stick("moveStick").SetValue({1.0f, 0.0f}, 1.0f);
  // No events come in this frame, so the value set by hand just before must survive it.
  input.BeginFrame(0.2f, 2);
  EXPECT_TRUE(input.Stick("moveStick").held());
}

TEST(SdlInputSourceTest, AClickOnTheInterfaceDoesNotAim) {
  engine::Input input;
  auto owned = std::make_unique<FakePadSource>();
  FakePadSource& source = *owned;
  source.SetScreen({400, 300}, {800, 600});
  // The interface has a button along the left edge (drawable pixels, y up).
  source.pointerOnInterface = [](Vec2 p) { return p.x < 100.0f; };
  input.SetSource(std::move(owned));
  // Point x = 20 is pixel x = 40, which is under 100 and so on the interface.
  source.HandleEvent(MouseButton(SDL_BUTTON_LEFT, true, 20, 150));
  input.BeginFrame(0.0f, 0);
  EXPECT_TRUE(input.GetMouseButton(0));  // the interface still gets its click
  EXPECT_FALSE(input.Stick("fireStick").held());
  // Dragged off the button it still does not aim; a new press elsewhere does.
  source.HandleEvent(MouseMove(300, 150));
  // The pointer is now at pixel x = 600, off the interface, but the press began on it. Where the
  // press began decides, not where the pointer is.
  input.BeginFrame(0.1f, 1);
  EXPECT_FALSE(input.Stick("fireStick").held());
  source.HandleEvent(MouseButton(SDL_BUTTON_LEFT, false, 300, 150));
  source.HandleEvent(MouseButton(SDL_BUTTON_LEFT, true, 300, 150));
  // The release and the new press fall in the same frame, and the press must still be judged
  // afresh. Pixel (600, 300) lies straight right of the centre (400, 300), hence the aim of x = 1.
  input.BeginFrame(0.2f, 2);
  EXPECT_TRUE(input.Stick("fireStick").held());
  EXPECT_NEAR(input.Stick("fireStick").vector().x, 1.0f, 1e-5f);
}
