/*
 * Turns a held pointer into a value on a named Input stick and moves the knob to match.
 * OnScreenStickSystem calls Hold while the pointer is down and Let once it is gone; both store
 * offset_, from which the knob's place is worked out.
 */
#include "engine/ui/OnScreenStick.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/OnScreenStickSystem.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(OnScreenStick)

void OnScreenStick::Read(Fields& f) {
  Widget::Read(f);
  f.field("stick", stick).field("radius", radius).ref("knob", knob);
}

void OnScreenStick::OnEnable() {
  world().System<OnScreenStickSystem>().Add(*this);
}

void OnScreenStick::OnDisable() {
  // Releases the Input stick too, which would otherwise keep its last value when the widget is
  // disabled in mid-hold.
  if (held()) Let();
  world().System<OnScreenStickSystem>().Remove(*this);
}

float OnScreenStick::tiltRadius() const {
  if (radius > 0.0f) return radius;
  const Rect r = worldRect();
  // At least 1, so Hold can't divide by zero; a 200 by 120 rectangle gives 60.
  return std::max(std::min(r.width, r.height) * 0.5f, 1.0f);
}

Vec2 OnScreenStick::KnobOffset() const {
  const float len = glm::length(offset_);
  const float r = tiltRadius();
  // Shortens without turning: (90, 120) is 150 long, so a radius of 50 gives (30, 40).
  return len > r ? offset_ * (r / len) : offset_;
}

Vec2 OnScreenStick::knobPosition() const {
  return worldRect().center() + KnobOffset();
}

void OnScreenStick::PlaceKnob() {
  Transform* t = knob.Get();
  if (!t) return;
  // The knob's rest position is the rectangle's centre, in the stick's own (unscaled) space.
  const Rect local = localRect();
  const Vec2 p = local.center() + KnobOffset();
  t->SetLocalPosition({p.x, p.y, t->localPosition().z});
}

void OnScreenStick::Hold(int pointer, Vec2 uiPosition, float pressure) {
  pointer_ = pointer;
  offset_ = uiPosition - worldRect().center();
  world().input().Stick(stick).SetValue(offset_ / tiltRadius(), pressure);
  PlaceKnob();
}

void OnScreenStick::Let() {
  pointer_ = NO_POINTER;
  offset_ = {0.0f, 0.0f};
  world().input().Stick(stick).Release();
  PlaceKnob();
}

}  // namespace engine
