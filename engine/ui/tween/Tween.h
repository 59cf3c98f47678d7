#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "engine/ui/tween/Ease.h"

namespace engine {

class GameObject;

enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };
// Scaled: the World's deltaTime. Unscaled: its unscaledDeltaTime. GameClock: the game's
// real-time clock (Tweens::SetGameClock), unscaled time until one is set. Only scaled
// tweens stand still at time scale 0.
enum class TimeBase { Scaled = 0, Unscaled = 1, GameClock = 2 };

// A value moving from a start to an end over a duration, after a delay, along an easing
// curve. It lives in a TweenGroup, which advances it once per frame after LateUpdate.
// factor() is the linear progress 0..1; the value applied is the curve at that factor.
class Tween {
 public:
  virtual ~Tween() = default;

  Tween& SetDuration(float seconds);
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease e);
  // Replaces the easing curve (any function of 0..1).
  Tween& SetCurve(std::function<float(float)> curve);
  Tween& SetStyle(TweenStyle s);
  Tween& SetTimeBase(TimeBase t);
  Tween& SetIgnoreTimeScale(bool ignore) {
    return SetTimeBase(ignore ? TimeBase::Unscaled : TimeBase::Scaled);
  }
  // Runs each time a Once tween reaches its end (in either direction), in the order added.
  Tween& OnComplete(std::function<void()> callback);
  // The same, as the method of that name on the receiver's components (no receiver
  // required; nothing when the receiver has gone).
  Tween& OnComplete(GameObject* receiver, std::string method);
  Tween& ClearCallbacks();

  float duration() const { return duration_; }
  float delay() const { return delay_; }
  Ease ease() const { return ease_; }
  TweenStyle style() const { return style_; }
  TimeBase timeBase() const { return timeBase_; }
  float factor() const { return factor_; }
  // The curve at the current factor.
  float value() const;
  int direction() const { return direction_; }
  bool isPlaying() const { return playing_; }
  bool isKilled() const { return killed_; }
  // What it moves (null for free value tweens, or once that has gone).
  Object* owner() const { return owner_.Get(); }

  // Plays on from where it stands (a Once tween already at that end starts over from the
  // other end, delay included).
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Back to the start of the current direction, delay included, and applies it.
  void ResetToBeginning();
  // Applies the value at a factor without playing.
  void Sample(float factor);
  // Stops where it stands; no callbacks. A killed tween leaves its group.
  void Kill();
  // Jumps to the end of the current direction, applies it and runs the callbacks.
  // Every path that applies a value first checks the target: once it has gone the tween
  // is killed instead (no value, no callbacks), as Advance does.
  void Complete();

  // Advances by dt of its time base; false once it has stopped.
  bool Advance(float dt);

 protected:
  Tween(float duration, const Object* owner);
  virtual void Apply(float eased) = 0;

 private:
  void Finish();
  bool TargetGone();

  float duration_;
  float delay_ = 0.0f;
  float delayLeft_ = 0.0f;
  Ease ease_ = Ease::Linear;
  std::function<float(float)> curve_;
  TweenStyle style_ = TweenStyle::Once;
  TimeBase timeBase_ = TimeBase::Scaled;
  float factor_ = 0.0f;
  int direction_ = 1;
  bool playing_ = true;
  bool killed_ = false;
  bool hasOwner_ = false;
  Ref<Object> owner_;
  struct Callback {
    std::function<void()> fn;
    Ref<GameObject> receiver;
    std::string method;
    bool byName = false;
  };
  std::vector<Callback> callbacks_;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::TweenStyle, {"Once", 0}, {"Loop", 1}, {"PingPong", 2})
VORLANE_ENUM_NAMES(engine::TimeBase, {"Scaled", 0}, {"Unscaled", 1}, {"GameClock", 2})
