#pragma once

#include <string>

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widget.h"

namespace engine {

class Fields;

// A thumb stick drawn on the screen: a finger (or the mouse, when no finger is down) that
// goes down inside the widget's rectangle holds the named Input stick until it lifts. The
// stick's vector is the finger's offset from the rectangle's centre over `radius` (cut to
// length 1), its pressure the finger's. Several sticks take several fingers at once.
class OnScreenStick : public Widget {
  VORLANE_COMPONENT(OnScreenStick)

 public:
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  std::string stick = "moveStick";
  // UI pixels of full tilt; 0: half the rectangle's smaller side.
  float radius = 0.0f;
  // A child drawn as the knob: moved to follow the finger, back to the centre when let go.
  Ref<Transform> knob;

  float tiltRadius() const;
  bool held() const { return pointer_ != NO_POINTER; }
  // Where the knob is drawn: the centre plus the offset, in UI space.
  Vec2 knobPosition() const;

  // OnScreenStickSystem drives these.
  static constexpr int NO_POINTER = -2;
  static constexpr int MOUSE_POINTER = -1;
  int pointer() const { return pointer_; }
  void Hold(int pointer, Vec2 uiPosition, float pressure);
  void Let();

 private:
  Vec2 KnobOffset() const;
  void PlaceKnob();

  int pointer_ = NO_POINTER;
  Vec2 offset_{0.0f, 0.0f};
};

}  // namespace engine
