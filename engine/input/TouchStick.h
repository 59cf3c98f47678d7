#pragma once

#include <string>

#include "engine/base/Vec.h"

namespace engine {

// An on-screen stick. The UI (or an input source) drives it; the player controller reads it.
class TouchStick {
 public:
  explicit TouchStick(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // A disabled stick reads as released.
  bool enabled = true;

  Vec2 vector() const { return enabled ? vector_ : Vec2{0.0f, 0.0f}; }
  float tilt() const;
  float pressure() const { return enabled ? pressure_ : 0.0f; }
  bool held() const { return enabled && held_; }

  // A finger holds the stick: the vector is cut to length 1, the pressure kept in 0..1.
  void SetValue(Vec2 vector, float pressure);
  void Release();

 private:
  std::string name_;
  Vec2 vector_{0.0f, 0.0f};
  float pressure_ = 0.0f;
  bool held_ = false;
};

}  // namespace engine
