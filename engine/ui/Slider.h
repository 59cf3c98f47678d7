#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventBinding.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Fields;
class Sprite;
class Transform;

// A value 0..1 set by pressing or dragging across the widget's rectangle (left to right,
// or bottom to top when vertical), optionally in numberOfSteps steps. Shows it as the
// foreground sprite's fill amount and the thumb's position.
class Slider : public Component, public PointerHandler {
  VORLANE_COMPONENT(Slider)

 public:
  void Read(Fields& f) override;
  void Start() override { Refresh(); }

  float value() const { return value_; }
  // Clamped and stepped; tells the listeners when it changes.
  void SetValue(float v);

  bool vertical = false;
  int numberOfSteps = 0;  // 0 or 1: continuous
  Ref<Sprite> foreground;
  Ref<Transform> thumb;
  std::function<void(float)> onChange;
  std::vector<EventBinding> onChangeTargets;  // get the value as a float

  void OnPress(bool down) override;
  void OnDrag(Vec2 delta) override;

 private:
  void SetFromPointer();
  void Refresh();
  float value_ = 1.0f;
};

}  // namespace engine
