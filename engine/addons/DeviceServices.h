#pragma once

#include <string>
#include <vector>

#include "engine/scene/WorldSystem.h"

namespace engine {

// Facts about the device and the few things the game asks of it. Headless, they are
// settings: the connected controllers' names and whether touches report pressure; opening
// a web address writes "Open URL: <address>"; a vibration is counted.
class DeviceServices final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  void OpenURL(const std::string& address);
  const std::vector<std::string>& GetJoystickNames() const { return controllers_; }
  void SetJoystickNames(std::vector<std::string> names) { controllers_ = std::move(names); }
  bool touchPressureSupported = false;
  // A touch screen is there (the window says so); headless, none.
  bool touchScreen = false;
  void Vibrate() { ++vibrations_; }
  int vibrations() const { return vibrations_; }

 private:
  std::vector<std::string> controllers_;
  int vibrations_ = 0;
};

}  // namespace engine
