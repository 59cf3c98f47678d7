#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class World;
}

namespace vorlane {

// A timer list: after Delay seconds a timer's callback runs every frame, with State as its
// arguments, until Duration seconds more have passed. Nothing in the game starts one; it is
// kept for tools and experiments.
class Timer {
 public:
  using Arguments = std::vector<std::any>;
  using CallbackFn = std::function<void(const Arguments&)>;

  float Delay = 0.0f;
  float Duration = 0.0f;
  CallbackFn Callback;
  Arguments State;

  static Timer* Start(float delay, float duration, CallbackFn callback, Arguments state = {});
  // False when the timer is not in the list.
  static bool Remove(const Timer* t);
  static void Clear();
  // One frame of the list on the world's scaled frame time. A callback may start, remove or
  // clear timers; the walk only visits timers that are still listed.
  static void Update(engine::World& world);

  static const std::vector<std::shared_ptr<Timer>>& Timers() { return list(); }

 private:
  static std::vector<std::shared_ptr<Timer>>& list();
};

}  // namespace vorlane
