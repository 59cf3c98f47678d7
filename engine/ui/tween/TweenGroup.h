#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/ui/tween/ValueTween.h"

namespace engine {

class GameObject;
class Sprite;
class Transform;
class Widget;

// A set of running tweens that can be stopped together: killing all of one group leaves
// every other group's tweens running. The kinds below start at the target's current value
// and play at once; a new tween of the same kind on the same target replaces the one
// running in this group (the old one is killed without callbacks).
class TweenGroup {
 public:
  explicit TweenGroup(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  template <typename T>
  std::shared_ptr<ValueTween<T>> Value(T from, T to, float duration,
                                       typename ValueTween<T>::Setter setter,
                                       const Object* owner = nullptr, std::string key = {}) {
    auto t = std::make_shared<ValueTween<T>>(from, to, duration, std::move(setter), owner);
    Add(t, std::move(key));
    return t;
  }
  std::shared_ptr<ValueTween<float>> Float(float from, float to, float duration,
                                           std::function<void(const float&)> setter,
                                           const Object* owner = nullptr) {
    return Value<float>(from, to, duration, std::move(setter), owner);
  }

  std::shared_ptr<ValueTween<Vec3>> Position(Transform& t, Vec3 to, float duration);
  std::shared_ptr<ValueTween<Vec3>> LocalPosition(Transform& t, Vec3 to, float duration);
  std::shared_ptr<ValueTween<Vec3>> Scale(Transform& t, Vec3 to, float duration);
  std::shared_ptr<ValueTween<Quat>> Rotation(Transform& t, Quat to, float duration);
  std::shared_ptr<ValueTween<Color>> ColorOf(Widget& w, Color to, float duration);
  // The alpha of the object's WidgetGroup, else its Panel, else its Widget; null (and a log
  // line) when it has none of them.
  std::shared_ptr<ValueTween<float>> Alpha(GameObject& go, float to, float duration);
  std::shared_ptr<ValueTween<float>> Fill(Sprite& s, float to, float duration);
  // The size offset of an anchored widget, else its size.
  std::shared_ptr<ValueTween<Vec2>> Size(Widget& w, Vec2 to, float duration);

  // Tweens in this group (replaced ones excepted) that are still playing.
  int runningCount() const;
  // Stops them all where they stand (complete: jump to their ends with callbacks instead).
  void KillAll(bool complete = false);
  // Stops this group's tweens of the object and its components where they stand.
  void KillTweensOf(const GameObject& go);
  // The running tween of a kind on a target, or null.
  std::shared_ptr<Tween> Find(const std::string& key) const;

  void Advance(float scaled, float unscaled, float gameClock);

 private:
  void Add(std::shared_ptr<Tween> t, std::string key);
  struct Entry {
    std::shared_ptr<Tween> tween;
    std::string key;
  };
  std::string name_;
  std::vector<Entry> tweens_;
};

}  // namespace engine
