#include <chrono>

#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// Frames follow each other at the rate; a late frame does not make the next ones hurry.
TEST(FramePacerTest, KeepsTheRateAndStartsAgainAfterALateFrame) {
  const auto t0 = FramePacer::Clock::time_point{} + 10s;
  FramePacer pacer(t0);
  const auto frame = std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::duration<double>(1.0 / 30));
  EXPECT_EQ(pacer.NextDeadline(t0 + 5ms, 30), t0 + frame);
  EXPECT_EQ(pacer.NextDeadline(t0 + frame + 5ms, 30), t0 + 2 * frame);
  // A frame that took half a second: the next deadline is now, then one frame on from it.
  const auto late = t0 + 500ms;
  EXPECT_EQ(pacer.NextDeadline(late, 30), late);
  EXPECT_EQ(pacer.NextDeadline(late + 1ms, 30), late + frame);
  // No rate asked for: the default.
  const auto at = late + frame;
  EXPECT_EQ(pacer.NextDeadline(at, 0) - (late + frame),
            std::chrono::duration_cast<FramePacer::Clock::duration>(
                std::chrono::duration<double>(1.0 / FramePacer::DEFAULT_RATE)));
}

}  // namespace
}  // namespace vorlane
