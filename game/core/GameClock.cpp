/*
 * Measures frame and physics-step durations from the World's clock and runs queued calls when they
 * fall due. Step takes the frame reading first, since both the due checks and the due times of new
 * calls are based on it.
 */
#include "game/core/GameClock.h"

#include <exception>

#include "engine/render/ShaderGlobals.h"
#include "engine/scene/World.h"

namespace vorlane {

GameClock::GameClock(engine::World& world) : WorldSystem(world) {
  // All readings start equal, so the first durations count from the clock's creation and not from
  // zero.
  timeAtLastFrame_ = Now();
  timeAtCurrentFrame_ = timeAtLastFrame_;
  timeAtLastFixedStep_ = timeAtLastFrame_;
}

double GameClock::Now() { return world().clock().Now(); }

void GameClock::CallLater(std::function<void()> action, float delay) {
  deferred_.push_back({std::move(action), timeAtCurrentFrame_ + delay, {}, false});
}

void GameClock::CallLater(engine::Object& owner, std::function<void()> action, float delay) {
  DeferredMethod m{std::move(action), timeAtCurrentFrame_ + delay, {}, true};
  m.owner.Reset(&owner);
  deferred_.push_back(std::move(m));
}

void GameClock::MarkLastFrame() { timeAtLastFrame_ = Now(); }

void GameClock::Step() {
  timeAtCurrentFrame_ = Now();
  deltaTime_ = timeAtCurrentFrame_ - timeAtLastFrame_;
  timeAtLastFrame_ = timeAtCurrentFrame_;
  // A frame without a positive duration adds nothing, so the summed time never runs backwards.
  if (deltaTime_ > 0.0) time_ += deltaTime_;

  // Newest first. A fired call may queue more; those land behind the walk's start and wait
  // for a later frame. Only the entry at the current index is ever removed.
  for (size_t i = deferred_.size(); i-- > 0;) {
    if (i >= deferred_.size()) continue;
    if (deferred_[i].callTime > timeAtCurrentFrame_) continue;
    // The entry is moved out and erased before it runs, because the action may append to the queue
    // and reallocate it. It also means a call that throws is not run again.
    DeferredMethod due = std::move(deferred_[i]);
    deferred_.erase(deferred_.begin() + static_cast<std::ptrdiff_t>(i));
    try {
      due.Fire();
    } catch (const std::exception& e) {
      world().log().Errorf("A deferred call threw: {}", e.what());
    } catch (...) {
      world().log().Error("A deferred call threw");
    }
  }
  world().System<engine::ShaderGlobals>().SetFloat("_TIME", static_cast<float>(timeAtCurrentFrame_));
}

void GameClock::FixedStep() {
  const double now = Now();
  fixedDeltaTime_ = now - timeAtLastFixedStep_;
  timeAtLastFixedStep_ = now;
}

}  // namespace vorlane
