/*
 * Sleeps between frames until a stored deadline that moves on by one frame length, so small
 * oversleeps don't add up.
 */
#include "app/FramePacer.h"

#include <thread>

namespace vorlane {

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now, int targetFrameRate) {
  // A rate of 0 or less falls back to the default, which also keeps the division below valid.
  const int rate = targetFrameRate > 0 ? targetFrameRate : DEFAULT_RATE;
  const auto frame =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  next_ += frame;
  if (next_ < now) next_ = now;
  return next_;
}

void FramePacer::Wait(int targetFrameRate) {
  std::this_thread::sleep_until(NextDeadline(Clock::now(), targetFrameRate));
}

}  // namespace vorlane
