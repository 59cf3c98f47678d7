#pragma once

#include <functional>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vec.h"
#include "engine/ui/tween/Tween.h"

namespace engine {

namespace detail {
inline float TweenLerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline Vec4 TweenLerp(Vec4 a, Vec4 b, float t) {
  return a + (b - a) * t;
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
  return LerpUnclamped(a, b, t);
}
inline Quat TweenLerp(Quat a, Quat b, float t) {
  return SlerpUnclamped(a, b, t);
}
}  // namespace detail

// A tween of one value of type T (float, vectors, Color, Quat), written through a setter.
// Curves that overshoot (Back, Elastic) go past the ends.
template <typename T>
class ValueTween final : public Tween {
 public:
  using Setter = std::function<void(const T&)>;
  ValueTween(T from, T to, float duration, Setter setter, const Object* owner)
      : Tween(duration, owner), from(from), to(to), setter_(std::move(setter)) {}

  T from;
  T to;
  T current() const { return detail::TweenLerp(from, to, value()); }

 protected:
  void Apply(float eased) override {
    if (setter_) setter_(detail::TweenLerp(from, to, eased));
  }

 private:
  Setter setter_;
};

}  // namespace engine
