#pragma once

#include <string>

namespace engine::testing {

// An X server of its own for tests that draw: starts Xvfb on a free display number, points
// DISPLAY at it and asks Mesa for its software renderer. Where Xvfb is not installed,
// installed() is false and reason() says so (the test skips with it); an Xvfb that is there
// but does not start is a failure (available() false with the reason).
class VirtualDisplay {
 public:
  VirtualDisplay(int width = 1280, int height = 720);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool installed() const { return installed_; }
  bool available() const { return pid_ > 0; }
  const std::string& reason() const { return reason_; }
  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
  std::string reason_;
  std::string previous_;
  bool hadPrevious_ = false;
  bool installed_ = false;
};

}  // namespace engine::testing
