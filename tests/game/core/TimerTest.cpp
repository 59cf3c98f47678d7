/*
 * Drives the static Timer list frame by frame to pin down when callbacks run, what they may do to
 * the list while it is being walked, and what a throwing callback leads to. Each Frame steps the
 * world by a quarter second and then updates the timers, so the expected calls follow from
 * counting quarters.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "game/core/Timer.h"

namespace vorlane {
namespace {

class TimerTest : public engine::testing::TestWorld {
 protected:
  // The list is static and the callbacks capture a test's locals by reference, so a timer left
  // over would run in the next test with dangling references.
  void TearDown() override { Timer::Clear(); }
  void Frame() {
    Step(1, 0.25f);
    Timer::Update(world());
  }
};

TEST_F(TimerTest, RunsEveryFrameAfterItsDelayUntilItsDurationIsUsedUp) {
  std::vector<int> calls;
  int frame = 0;
  Timer* t = Timer::Start(0.3f, 0.6f, [&](const Timer::Arguments& a) {
    // Packs the frame and the argument into one number: 27 is frame 2 with argument 7.
    calls.push_back(frame * 10 + std::any_cast<int>(a.at(0)));
  }, {7});
  ASSERT_EQ(Timer::Timers().size(), 1u);
  for (frame = 1; frame <= 6; ++frame) Frame();
  // Frame 1 leaves 0.05 of delay; frames 2 to 4 run it and spend 0.75 of its 0.6 s.
  EXPECT_EQ(calls, (std::vector<int>{27, 37, 47}));
  EXPECT_TRUE(Timer::Timers().empty());
  EXPECT_FALSE(Timer::Remove(t));
}

TEST_F(TimerTest, CallbacksMayRemoveAndStartTimersDuringTheWalk) {
  std::vector<std::string> calls;
  Timer* b = nullptr;
  Timer* a = Timer::Start(0.0f, 10.0f, [&](const Timer::Arguments&) {
    calls.push_back("a");
    EXPECT_TRUE(Timer::Remove(b));
    Timer::Start(0.0f, 10.0f, [&](const Timer::Arguments&) { calls.push_back("new"); });
  });
  b = Timer::Start(0.0f, 10.0f, [&](const Timer::Arguments&) { calls.push_back("b"); });
  Timer::Start(0.0f, 0.1f, [&](const Timer::Arguments&) {
    calls.push_back("c");
    // a has already run in this walk, so its removal shows only in the next frame, where just
    // "new" is called. c itself is used up by its first quarter second.
    Timer::Remove(a);
  });
  Frame();
  // b went before its turn; the timer started in the walk waits for the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
  calls.clear();
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
  EXPECT_EQ(Timer::Timers().size(), 1u);
}

TEST_F(TimerTest, AFailingCallbackIsLoggedAndTheTimerGoesOn) {
  int after = 0;
  // No argument was passed, so at(0) throws. The next timer has an empty callback.
  Timer::Start(0.0f, 0.5f, [](const Timer::Arguments& a) { (void)std::any_cast<int>(a.at(0)); });
  Timer::Start(0.0f, 0.5f, {});
  Timer::Start(0.0f, 0.5f, [&](const Timer::Arguments&) { ++after; });
  Frame();
  EXPECT_TRUE(Logged("Timer could not execute callback method."));
  EXPECT_EQ(after, 1);
  // The failed timers stay in the list and use up their time like the healthy one: 0.5 s is two
  // frames, after which all three are gone.
  EXPECT_EQ(Timer::Timers().size(), 3u);
  Frame();
  EXPECT_EQ(after, 2);
  EXPECT_TRUE(Timer::Timers().empty());
}

}  // namespace
}  // namespace vorlane
