/*
 * Pins down the timing rules of GameClock: when deferred calls fire, in which order, and how the
 * frame delta and summed time follow the real-time counter. Each test queues calls that append a
 * letter to a shared string, moves the counter by hand and takes clock steps, so the string
 * records the order of firing. Most delays are binary fractions such as 0.125, which add up
 * exactly and let a test hit a due time without rounding.
 */
#include "game/core/GameClock.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/render/ShaderGlobals.h"
#include "engine/testing/TestWorld.h"

namespace vorlane {
namespace {

// Drives the clock by hand: advance the real-time counter, then take one clock step.
class GameClockTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override { gameClock(); }
  GameClock& gameClock() { return world().System<GameClock>(); }
  void Frame(double dt = 1.0 / 30.0) {
    clock().Advance(dt);
    gameClock().Step();
  }
  std::string order;
};

TEST_F(GameClockTest, EntriesDueTogetherRunNewestFirst) {
  gameClock().CallLater([&] { order += "A"; }, 0.25f);
  gameClock().CallLater([&] { order += "B"; }, 0.25f);
  gameClock().CallLater([&] { order += "C"; }, 0.25f);
  Frame(0.125);
  EXPECT_EQ(order, "");
  Frame(0.125);
  EXPECT_EQ(order, "CBA");
  EXPECT_EQ(gameClock().pendingCalls(), 0);
}

// Both inner calls are already due when queued, yet they must wait for the next walk. There the
// newer one, N, goes before B, which gives "ANB".
TEST_F(GameClockTest, CallQueuedByAFiredCallWaitsForTheNextFrame) {
  gameClock().CallLater([&] {
    order += "A";
    gameClock().CallLater([&] { order += "B"; }, 0.0f);
    gameClock().CallLater([&] { order += "N"; }, -5.0f);
  });
  Frame();
  EXPECT_EQ(order, "A");
  Frame();
  EXPECT_EQ(order, "ANB");
}

TEST_F(GameClockTest, DelayCountsFromTheFramesReadingAndRoundsUpToWholeFrames) {
  Frame(1.0);  // reading 1.0
  // Queued later in the same frame: still measured from 1.0.
  clock().Advance(0.375);
  // The counter stands at 1.375 here, but the call is due at 1.0 + 0.5 = 1.5. Counted from the
  // counter it would be due at 1.875 and the last check would fail.
  gameClock().CallLater([&] { order += "A"; }, 0.5f);
  Frame(0.0625);  // 1.4375: not yet
  EXPECT_EQ(order, "");
  Frame(0.0625);  // 1.5
  EXPECT_EQ(order, "A");
}

TEST_F(GameClockTest, NegativeDelayIsDueAtTheNextWalk) {
  Frame(2.0);
  gameClock().CallLater([&] { order += "A"; }, -1.0f);
  Frame(0.0);
  EXPECT_EQ(order, "A");
}

TEST_F(GameClockTest, TimeSumsPositiveFramesAndNeverDecreases) {
  Frame(0.5);
  EXPECT_FLOAT_EQ(gameClock().time(), 0.5f);
  // The counter drops from 0.5 to 0.25, so the delta is -0.25 but the sum stays at 0.5. The next
  // frame adds its 0.25 and gives 0.75.
  clock().Set(0.25);  // the counter went back
  gameClock().Step();
  EXPECT_FLOAT_EQ(gameClock().deltaTime(), -0.25f);
  EXPECT_FLOAT_EQ(gameClock().time(), 0.5f);
  Frame(0.25);
  EXPECT_FLOAT_EQ(gameClock().time(), 0.75f);
}

TEST_F(GameClockTest, FirstDeltaMeasuresFromTheMarkedCreation) {
  clock().Advance(3.0);
  // Without this mark the three seconds already on the counter would end up in the first delta.
  gameClock().MarkLastFrame();
  Frame(0.25);
  EXPECT_FLOAT_EQ(gameClock().deltaTime(), 0.25f);
}

TEST_F(GameClockTest, OwnedCallIsDroppedWhenItsOwnerIsGone) {
  engine::GameObject* kept = Make("Kept");
  engine::GameObject* gone = Make("Gone");
  gameClock().CallLater(*kept, [&] { order += "K"; }, 0.125f);
  gameClock().CallLater(*gone, [&] { order += "G"; }, 0.125f);
  gameClock().CallLater([&] { order += "U"; }, 0.125f);
  // The owner goes before the calls are due. Newest first, the walk runs U, drops G and runs K;
  // the dropped entry must leave the queue as well.
  world().DestroyImmediate(gone);
  Frame(0.25);
  EXPECT_EQ(order, "UK");
  EXPECT_EQ(gameClock().pendingCalls(), 0);
}

TEST_F(GameClockTest, EmptyOrThrowingCallsDoNotStopTheWalk) {
  gameClock().CallLater(nullptr, 0.0f);
  gameClock().CallLater([&] { order += "A"; }, 0.0f);
  // Queued last, the throwing call runs first, so the "A" shows that the walk went on after the
  // exception.
  gameClock().CallLater([] { throw std::runtime_error("boom"); }, 0.0f);
  Frame();
  EXPECT_EQ(order, "A");
  EXPECT_TRUE(Logged("A deferred call threw: boom"));
}

TEST_F(GameClockTest, StepPublishesTheReadingAsShaderTime) {
  Frame(1.5);
  EXPECT_FLOAT_EQ(world().System<engine::ShaderGlobals>().GetFloat("_TIME"),
                  static_cast<float>(gameClock().timeAtCurrentFrame()));
}

}  // namespace
}  // namespace vorlane
