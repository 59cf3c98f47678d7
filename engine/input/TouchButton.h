#pragma once

#include <string>

namespace engine {

// An on-screen button with per-frame edges, computed when Input begins a frame.
class TouchButton {
 public:
  explicit TouchButton(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // A disabled button reads as not pressed and has no edges.
  bool enabled = true;

  bool pressed() const { return enabled && pressed_; }
  bool down() const { return enabled && down_; }
  bool up() const { return enabled && up_; }

  // Driven by the UI or an input source between frames. A press released again before the
  // next frame still counts as pressed for that one frame.
  void SetPressed(bool pressed);

  // Input calls this once at the start of each frame.
  void BeginFrame();

 private:
  std::string name_;
  bool raw_ = false;      // the finger right now
  bool latched_ = false;  // went down since the last frame began
  bool pressed_ = false;  // this frame
  bool down_ = false;
  bool up_ = false;
};

}  // namespace engine
