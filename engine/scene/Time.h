#pragma once

#include <cstdint>

namespace engine {

// The World's time values for the current frame.
class Time {
 public:
  // Inside a fixed step this is the fixed step's length, as game code expects.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  // Scaled time since start (the fixed time inside a fixed step).
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  double realtimeSinceStartupAsDouble() const { return realtime_; }
  int frameCount() const { return frameCount_; }
  std::int64_t fixedStepCount() const { return fixedSteps_; }
  bool inFixedStep() const { return inFixedStep_; }

  void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
  // The player's movement smoothing needs this at 0.02 s; change it only in tests.
  void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
  int targetFrameRate = -1;

 private:
  friend class World;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 0.3333333f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double realtime_ = 0.0;
  double lastRealtime_ = -1.0;
  double accumulator_ = 0.0;
  std::int64_t fixedSteps_ = 0;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
