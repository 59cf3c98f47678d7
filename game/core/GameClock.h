#pragma once

#include <functional>
#include <vector>

#include "engine/scene/WorldSystem.h"
#include "game/core/DeferredMethod.h"

namespace engine {
class Object;
}

namespace vorlane {

// The game's own clock in real seconds: it runs on while the time scale is 0, so menus,
// pauses and deferred calls keep moving. The game manager steps it once per frame and once
// per physics step; it lives as long as the World.
class GameClock : public engine::WorldSystem {
 public:
  explicit GameClock(engine::World& world);

  // The sum of every positive frame duration so far.
  float time() const { return static_cast<float>(time_); }
  // The real duration of the last frame, not clamped.
  float deltaTime() const { return static_cast<float>(deltaTime_); }
  // The real duration between the last two physics steps.
  float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
  // The counter as read at this frame's clock step; due times are on this scale.
  double timeAtCurrentFrame() const { return timeAtCurrentFrame_; }

  // Queues `action` to run once, due at this frame's reading plus `delay` real seconds.
  void CallLater(std::function<void()> action, float delay = 0.0f);
  // The same, dropped instead of run when `owner` is destroyed before it falls due.
  void CallLater(engine::Object& owner, std::function<void()> action, float delay = 0.0f);
  int pendingCalls() const { return static_cast<int>(deferred_.size()); }

  // The next frame measures its duration from now (the manager's creation).
  void MarkLastFrame();
  // Once per frame: read the counter, then run the due calls, newest first.
  void Step();
  // At the start of every physics step.
  void FixedStep();

 private:
  double Now();

  double time_ = 0.0;
  double deltaTime_ = 0.0;
  double timeAtCurrentFrame_ = 0.0;
  double timeAtLastFrame_ = 0.0;
  double fixedDeltaTime_ = 0.0;
  double timeAtLastFixedStep_ = 0.0;
  std::vector<DeferredMethod> deferred_;
};

}  // namespace vorlane
