#pragma once

#include <chrono>

namespace vorlane {

// Keeps frames at the target rate without vsync. After a frame that ran late it counts again
// from now, so a slow frame is never followed by a burst of fast ones.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DEFAULT_RATE = 60;  // when the game asks for none

  explicit FramePacer(Clock::time_point start = Clock::now()) : next_(start) {}

  // When the frame that just ended should hand over to the next one.
  Clock::time_point NextDeadline(Clock::time_point now, int targetFrameRate);
  // Sleeps until then.
  void Wait(int targetFrameRate);

 private:
  Clock::time_point next_;
};

}  // namespace vorlane
