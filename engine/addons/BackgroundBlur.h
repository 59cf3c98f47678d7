#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Fields;
class Tween;

// The UI theme's background blur: BlurIn raises the amount to 1 and BlurOut lowers it to
// 0 over `duration` real seconds (so it also runs in pause).
class BackgroundBlur : public Component {
  VORLANE_COMPONENT(BackgroundBlur)

 public:
  void Read(Fields& f) override;

  float duration = 0.3f;
  float amount() const { return amount_; }
  bool blurred() const { return amount_ > 0.0f; }
  // "BlurIn" or "BlurOut", the animation played last.
  const std::string& lastAnimation() const { return last_; }

  void BlurIn() { Animate(1.0f, "BlurIn"); }
  void BlurOut() { Animate(0.0f, "BlurOut"); }

 private:
  void Animate(float to, const char* name);
  float amount_ = 0.0f;
  std::string last_;
  std::shared_ptr<Tween> tween_;
};

}  // namespace engine
