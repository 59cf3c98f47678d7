#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/input/InputSource.h"
#include "engine/input/ManualInputSource.h"

namespace engine {

// Keyboard, mouse, touch screen and game controllers through SDL. The app feeds it every
// event it pumps (HandleEvent) and the World samples it once a frame; anything pressed and
// let go between two samples still shows for one frame.
//
// Without a controller the game steers by the on-screen sticks, so WASD or the arrows hold
// "moveStick" and IJKL or the left mouse button (towards the pointer from the screen's
// centre) hold "fireStick". Space is "Melee", Escape "Pause", R "Reload" (and the key R),
// Left Ctrl "Fire"; the development keys of KeyCode are their own keys. A controller gives
// the four axes from its sticks, and "Fire" (right trigger or shoulder), "Melee" (B),
// "Reload" (X), "Pause" (Start) and the key F (Y, the flashlight).
//
// Screen positions are pixels of the drawable (high-DPI screens have more pixels than window
// points) from the bottom-left corner, y up, as the interface reads them; SDL's y points down.
class SdlInputSource : public InputSource {
 public:
  static constexpr float STICK_DEAD_ZONE = 0.15f;  // of a controller stick's range
  static constexpr float TRIGGER_PRESSED = 0.5f;

  SdlInputSource();
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  // Keeps SDL from turning mouse into touch and touch into mouse; call before SDL_Init.
  static void SetHints();
  static bool IsMouseEvent(const SDL_Event& e);
  static bool IsKeyboardEvent(const SDL_Event& e);

  // The window in points and its drawable in pixels.
  void SetScreen(Vec2 windowSize, Vec2 drawableSize);
  Vec2 drawableSize() const { return drawable_; }

  void HandleEvent(const SDL_Event& e);
  // Lets go of every key, button and finger (focus lost, or the overlay took them).
  void ReleaseAll();

  // True where a press belongs to the interface (a button under the pointer): a left click
  // there does not also aim. Unset, every left press aims.
  std::function<bool(Vec2 screen)> pointerOnInterface;

  // The connected controllers' names, oldest first; the count changes when one comes or goes.
  const std::vector<std::string>& controllerNames() const { return names_; }

  void Sample(float time, int frame, InputState& out) override;

 protected:
  // Opens controller `deviceIndex`; its instance id and name, or nothing (with a log line).
  virtual std::optional<std::pair<SDL_JoystickID, std::string>> OpenController(int deviceIndex);
  virtual void CloseController(SDL_JoystickID id);

 private:
  // One named control held by any of several inputs (Escape and Start are both "Pause").
  void SetInput(int input, bool held);
  void UpdateBinding(const std::string& button);
  void Key(SDL_Scancode code, bool held);
  void Finger(const SDL_TouchFingerEvent& f, bool down, bool up);
  Vec2 FromWindow(float x, float y) const;
  // Four keys each: up, down, left, right.
  void KeyStick(const char* name, const int* keys, const int* moreKeys, bool mouse,
                InputState& out);
  std::optional<int> FingerId(SDL_FingerID finger, bool create);

  ManualInputSource state_;
  std::set<int> heldInputs_;
  std::set<int> latchedInputs_;
  bool mouseAim_ = false;
  bool mouseAimLatched_ = false;
  std::map<std::string, bool> stickHeldLastSample_;
  Vec2 window_{1.0f, 1.0f};
  Vec2 drawable_{1.0f, 1.0f};
  Vec2 mouse_{0.0f, 0.0f};
  std::map<SDL_FingerID, int> fingers_;
  std::set<int> liftedIds_;
  std::map<SDL_JoystickID, SDL_GameController*> opened_;
  std::vector<std::pair<SDL_JoystickID, std::string>> controllers_;
  std::vector<std::string> names_;
};

}  // namespace engine
