/*
 * Keeps one process-wide list that owns the timers; Start appends to it and Update counts each
 * entry down, calls it and drops it when spent. The raw pointer from Start is valid only while
 * something still holds the timer.
 */
#include "game/core/Timer.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace vorlane {

std::vector<std::shared_ptr<Timer>>& Timer::list() {
  static std::vector<std::shared_ptr<Timer>> timers;
  return timers;
}

Timer* Timer::Start(float delay, float duration, CallbackFn callback, Arguments state) {
  auto t = std::make_shared<Timer>();
  t->Delay = delay;
  t->Duration = duration;
  t->Callback = std::move(callback);
  t->State = std::move(state);
  list().push_back(t);
  return t.get();
}

bool Timer::Remove(const Timer* t) {
  auto& timers = list();
  auto it = std::find_if(timers.begin(), timers.end(), [t](const auto& p) { return p.get() == t; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

void Timer::Clear() { list().clear(); }

void Timer::Update(engine::World& world) {
  const float dt = world.time().deltaTime();
  // Walk a copy: callbacks may change the list, and a timer removed meanwhile is skipped.
  const std::vector<std::shared_ptr<Timer>> walk = list();
  for (const auto& t : walk) {
    const auto& timers = list();
    if (std::find(timers.begin(), timers.end(), t) == timers.end()) continue;
    // With Delay 0.5, Duration 0.5 and frames of 0.25, Delay reaches exactly 0 on frame two and
    // still waits; the callback runs on frames three and four, then the timer is removed.
    t->Delay -= dt;
    if (t->Delay >= 0.0f) continue;
    try {
      if (!t->Callback) throw std::bad_function_call();
      t->Callback(t->State);
    } catch (const std::exception& e) {
      world.log().Errorf("Timer could not execute callback method. {}", e.what());
    }
    t->Duration -= dt;
    if (t->Duration <= 0.0f) Remove(t.get());
  }
}

}  // namespace vorlane
