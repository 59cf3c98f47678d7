#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Routines;

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t {
  Ready,            // resume at the next chance (a finished child)
  NextFrame,        // the next frame, after Update
  FixedUpdate,      // the next fixed step, after the physics events
  EndOfFrame,       // this frame's end
  Seconds,          // scaled time (stands still at time scale 0)
  SecondsRealtime,  // real time
  Until,            // a predicate, checked once per frame after Update
  Child,            // a nested routine's end
};

struct RoutinePromise;

// A routine: a C++20 coroutine run by the World's scheduler across frames.
//   engine::Routine Blink() { for (;;) { Toggle(); co_await engine::WaitForSeconds{0.5f}; } }
// Awaiting a routine inside another runs it as a child; the parent resumes when it ends.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct RoutinePromise {
  Routines* scheduler = nullptr;
  std::uint64_t id = 0;
  WaitKind wait = WaitKind::Ready;
  double until = 0.0;
  std::int64_t mark = 0;  // frame or fixed-step count when the wait began
  std::function<bool()> predicate;

  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;

  // Routine frames come from per-thread shelves of spare blocks by size, so that starting the
  // short routines of a busy frame (a sound's despawn wait, an enemy's cool-down) allocates
  // nothing once the shelves are stocked.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

using RoutineHandleType = std::coroutine_handle<RoutinePromise>;

// Waits. Each may only be awaited inside a routine.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(RoutineHandleType h) const;
  void await_resume() const noexcept {}
};

// Identifies a started routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
  explicit operator bool() const { return valid(); }
};

}  // namespace engine
