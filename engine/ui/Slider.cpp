/*
 * Keeps a 0..1 value in step with a fill sprite, a thumb and listeners. A press or drag becomes a
 * fraction of the widget's rectangle and goes through SetValue, which redraws and notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Slider)

void Slider::Read(Fields& f) {
  f.field("value", value_)
      .field("vertical", vertical)
      .field("numberOfSteps", numberOfSteps)
      .ref("foreground", foreground)
      .ref("thumb", thumb)
      .field("onChange", onChangeTargets);
  // Set directly, so loading neither steps the value nor tells listeners; Start draws it.
  value_ = std::isnan(value_) ? 0.0f : std::clamp(value_, 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
  // std::clamp would let NaN through.
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (numberOfSteps > 1) {
    float steps = static_cast<float>(numberOfSteps - 1);
    // N steps leave N - 1 intervals: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    v = std::round(v * steps) / steps;
  }
  // Compared after stepping, so dragging within one step stays silent.
  if (v == value_) return;
  value_ = v;
  Refresh();
  if (onChange) onChange(value_);
  EventBinding::InvokeAll(onChangeTargets, value_);
}

void Slider::Refresh() {
  if (Sprite* s = foreground.Get()) s->SetFillAmount(value_);
  if (Transform* t = thumb.Get())
    if (auto* w = GetComponent<Widget>()) {
      Rect r = w->localRect();
      Vec3 p = t->localPosition();
      if (vertical)
        p.y = r.y + r.height * value_;
      else
        p.x = r.x + r.width * value_;
      t->SetLocalPosition(p);
    }
}

void Slider::SetFromPointer() {
  auto* w = GetComponent<Widget>();
  if (!w || !enabled()) return;
  UiSystem& ui = world().System<UiSystem>();
  Vec3 p = ui.ScreenToUi(ui.pointerPosition());
  Rect r = w->worldRect();
  // With x 100 and width 200, a pointer at 150 gives 0.25. An empty rectangle gives 0 instead of
  // dividing by zero.
  float v = vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0.0f)
                     : (r.width > 0 ? (p.x - r.x) / r.width : 0.0f);
  SetValue(v);
}

void Slider::OnPress(bool down) {
  if (down) SetFromPointer();
}

void Slider::OnDrag(Vec2) {
  SetFromPointer();
}

}  // namespace engine
