/*
 * Fades a single blur amount with an unscaled-time tween; a new fade starts from wherever the last
 * one had got to.
 */
#include "engine/addons/BackgroundBlur.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/tween/Tweens.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(BackgroundBlur)

void BackgroundBlur::Read(Fields& f) {
  f.field("duration", duration);
}

void BackgroundBlur::Animate(float to, const char* name) {
  last_ = name;
  // Without this, two fades would both write amount_.
  if (tween_) tween_->Kill();
  auto t = world().System<Tweens>().Group("theme").Float(
      amount_, to, duration, [this](const float& v) { amount_ = v; }, this);
  t->SetTimeBase(TimeBase::Unscaled);
  tween_ = t;
  if (duration <= 0.0f) t->Complete();
}

}  // namespace engine
