#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchStick.h"

namespace engine {

// The input the game reads during a frame. BeginFrame samples the source once at the start of
// the frame, so every read in that frame (fixed steps included) sees the same values and edges.
class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The axes and buttons the game knows by name.
  static bool IsAxis(std::string_view name);
  static bool IsButton(std::string_view name);

  void SetSource(std::unique_ptr<InputSource> source);
  InputSource* source() const { return source_.get(); }

  // `time` is the real time since start, so that a script keeps running while the game is paused.
  void BeginFrame(float time, int frame);

  // -1..1. There is no smoothing: both read the sampled value.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;

  // Fingers down this frame, plus those lifted since the last frame (phase Ended).
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const;

  Vec2 mousePosition() const { return current_.mousePosition; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  bool gamepadConnected() const { return current_.gamepadConnected; }

  // On-screen controls by name, created on first use; references stay valid for the Input's life.
  TouchStick& Stick(std::string_view name);
  TouchButton& OnScreenButton(std::string_view name);

 private:
  bool KnownAxis(std::string_view name) const;
  bool KnownButton(std::string_view name) const;
  void ApplyOnScreenControls(const InputState& state);
  void UpdateTouches();

  std::unique_ptr<InputSource> source_;
  InputState previous_;
  InputState current_;
  InputState sample_;  // what the source fills; kept so its lists keep their storage
  std::set<std::string, std::less<>> buttonsDown_;
  std::set<std::string, std::less<>> buttonsUp_;
  std::set<KeyCode> keysDown_;
  std::set<KeyCode> keysUp_;
  std::vector<Touch> touches_;
  std::map<std::string, std::unique_ptr<TouchStick>, std::less<>> sticks_;
  std::map<std::string, std::unique_ptr<TouchButton>, std::less<>> onScreenButtons_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
