/*
 * Moves a linear factor between 0 and 1 and hands the eased value to the subclass through Apply.
 * Advance uses up the delay, steps the factor, lets the style clamp, wrap or reflect it, applies
 * the value and, for a Once tween at its end, runs the callbacks. Steps that apply a value first
 * check that the owner still exists. Killing is final: Play and Advance do nothing afterwards.
 */
#include "engine/ui/tween/Tween.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

Tween::Tween(float duration, const Object* owner) : duration_(duration < 0.0f ? 0.0f : duration) {
  if (owner) {
    // Tells a tween that never had an owner from one whose owner has gone, as both hold an empty
    // owner_.
    hasOwner_ = true;
    owner_.Reset(const_cast<Object*>(owner));
  }
}

Tween& Tween::SetDuration(float seconds) {
  duration_ = seconds < 0.0f ? 0.0f : seconds;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds < 0.0f ? 0.0f : seconds;
  // Rearms the whole wait, even on a tween already under way.
  delayLeft_ = delay_;
  return *this;
}
Tween& Tween::SetEase(Ease e) {
  ease_ = e;
  // value() prefers curve_, so a curve left in place would hide the new ease.
  curve_ = nullptr;
  return *this;
}
Tween& Tween::SetCurve(std::function<float(float)> curve) {
  curve_ = std::move(curve);
  return *this;
}
Tween& Tween::SetStyle(TweenStyle s) {
  style_ = s;
  return *this;
}
Tween& Tween::SetTimeBase(TimeBase t) {
  timeBase_ = t;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  callbacks_.push_back({std::move(callback), {}, {}, false});
  return *this;
}
Tween& Tween::OnComplete(GameObject* receiver, std::string method) {
  callbacks_.push_back({nullptr, Ref<GameObject>(receiver), std::move(method), true});
  return *this;
}
Tween& Tween::ClearCallbacks() {
  callbacks_.clear();
  return *this;
}

float Tween::value() const {
  return curve_ ? curve_(factor_) : Evaluate(ease_, factor_);
}

void Tween::Play(bool forward) {
  if (killed_) return;
  direction_ = forward ? 1 : -1;
  // After a forward run the factor is 1: Play(false) runs back from there, while Play(true) starts
  // again at 0. Nothing is applied until the next Advance.
  if (style_ == TweenStyle::Once &&
      ((forward && factor_ >= 1.0f) || (!forward && factor_ <= 0.0f))) {
    factor_ = forward ? 0.0f : 1.0f;
    delayLeft_ = delay_;
  }
  playing_ = true;
}

bool Tween::TargetGone() {
  if (!hasOwner_ || owner_) return false;
  Kill();  // what it moved is gone
  return true;
}

void Tween::ResetToBeginning() {
  // playing_ is left alone, so a finished tween shows its start value but needs Play to move.
  factor_ = direction_ > 0 ? 0.0f : 1.0f;
  delayLeft_ = delay_;
  if (!TargetGone()) Apply(value());
}

void Tween::Sample(float factor) {
  // NaN becomes 0; other factors are held to 0..1.
  factor_ = std::isnan(factor) ? 0.0f : std::fmin(std::fmax(factor, 0.0f), 1.0f);
  if (!TargetGone()) Apply(value());
}

void Tween::Kill() {
  playing_ = false;
  killed_ = true;
}

void Tween::Complete() {
  if (killed_ || TargetGone()) return;
  factor_ = direction_ > 0 ? 1.0f : 0.0f;
  Apply(value());
  Finish();
}

void Tween::Finish() {
  // Cleared before the callbacks run, so one of them can call Play and have it last.
  playing_ = false;
  auto callbacks = callbacks_;  // a callback may add or clear callbacks
  for (const Callback& c : callbacks) {
    if (c.byName) {
      if (GameObject* go = c.receiver.Get()) go->SendMessage(c.method, {}, false);
    } else if (c.fn) {
      c.fn();
    }
  }
}

bool Tween::Advance(float dt) {
  if (!playing_ || killed_ || TargetGone()) return false;
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return true;
    // Time beyond the delay goes into the movement: 0.1 left and a dt of 0.25 leave 0.15 to play.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  float step = duration_ > 0.0f ? dt / duration_ : 1.0f;
  factor_ += step * static_cast<float>(direction_);
  bool finished = false;
  switch (style_) {
    case TweenStyle::Once:
      if (factor_ >= 1.0f && direction_ > 0) {
        factor_ = 1.0f;
        finished = true;
      } else if (factor_ <= 0.0f && direction_ < 0) {
        factor_ = 0.0f;
        finished = true;
      }
      break;
    case TweenStyle::Loop:
      if (duration_ <= 0.0f) {
        factor_ = direction_ > 0 ? 1.0f : 0.0f;
      } else {
        // Wraps in both directions: 1.25 becomes 0.25, and -0.25 becomes 0.75.
        factor_ -= std::floor(factor_);
      }
      break;
    case TweenStyle::PingPong:
      // Without a duration the value flips between the ends at each Advance that gets past the
      // delay.
      if (duration_ <= 0.0f) {
        factor_ = direction_ > 0 ? 1.0f : 0.0f;
        direction_ = -direction_;
        break;
      }
      // Reflect off either end as often as the step needs.
      while (factor_ > 1.0f || factor_ < 0.0f) {
        if (factor_ > 1.0f) {
          // A factor of 2.3 becomes -0.3 here, then 0.3 on the next pass, with the direction
          // forward again.
          factor_ = 2.0f - factor_;
          direction_ = -1;
        } else {
          factor_ = -factor_;
          direction_ = 1;
        }
      }
      break;
  }
  Apply(value());
  if (finished) {
    Finish();
    return false;
  }
  // Apply runs outside code that may have killed this tween, so the flag is read afresh.
  return playing_;
}

}  // namespace engine
