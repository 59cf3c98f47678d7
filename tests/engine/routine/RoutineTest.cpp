/*
 * Exercises coroutines that a component starts and the world resumes as frames pass. StartRoutine
 * runs a body up to its first wait, and later calls to Step or RunFor resume it once that wait is
 * over. The bodies record progress in vectors or counters they hold by reference, so these must
 * outlive the stepping. A Count() of zero shows that finished, stopped or failed routines have
 * left the world's list.
 */
#include <gtest/gtest.h>

#include "engine/routine/Routine.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Routine;

class Runner : public engine::Component {
  VORLANE_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
};

class RoutineTest : public engine::testing::TestWorld {
 protected:
  // The TestWorld base is constructed before this initialiser runs, so MakeWith can be used here.
  // GoogleTest builds a new fixture for each test, so the log starts empty.
  Runner* runner = MakeWith<Runner>("runner");
  std::vector<std::string>& calls() { return runner->log; }
};

Routine Steps(std::vector<std::string>& out) {
  out.push_back("first");
  co_await engine::NextFrame{};
  out.push_back("second");
  co_await engine::WaitForSeconds{1.0f};
  out.push_back("after 1s");
  co_await engine::WaitForSecondsRealtime{1.0f};
  out.push_back("after 1s real");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsResumeOnLaterFrames) {
  runner->StartRoutine(Steps(calls()));
  EXPECT_EQ(calls(), std::vector<std::string>{"first"});
  Step(1);
  EXPECT_EQ(calls().back(), "second");
  RunFor(0.9f);
  EXPECT_EQ(calls().back(), "second");
  // 0.9 s plus 0.2 s makes 1.1 s, past the one-second wait. The realtime wait begins only then, so
  // it gets another 1.1 s below.
  RunFor(0.2f);
  EXPECT_EQ(calls().back(), "after 1s");
  RunFor(1.1f);
  EXPECT_EQ(calls().back(), "after 1s real");
  EXPECT_EQ(world().routines().Count(), 0);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
  std::vector<std::string> scaled, real, frames;
  // The vector is a parameter, not a capture: parameters are kept in the coroutine's frame, while
  // this temporary closure is gone before the first resume.
  runner->StartRoutine([](std::vector<std::string>& o) -> Routine {
    co_await engine::WaitForSeconds{0.5f};
    o.push_back("done");
  }(scaled));
  runner->StartRoutine([](std::vector<std::string>& o) -> Routine {
    co_await engine::WaitForSecondsRealtime{0.5f};
    o.push_back("done");
  }(real));
  runner->StartRoutine([](std::vector<std::string>& o) -> Routine {
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
    o.push_back("done");
  }(frames));
  world().time().SetTimeScale(0.0f);
  RunFor(1.0f);
  EXPECT_TRUE(scaled.empty());
  EXPECT_EQ(real.size(), 1u);
  EXPECT_EQ(frames.size(), 1u);
  world().time().SetTimeScale(1.0f);
  // 0.6 s covers the whole 0.5 s wait, even if none of it passed while time stood still.
  RunFor(0.6f);
  EXPECT_EQ(scaled.size(), 1u);
}

TEST_F(RoutineTest, StopsWithItsObjectButNotWithADisabledComponent) {
  int ticks = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  };
  runner->StartRoutine(counter(ticks));
  runner->SetEnabled(false);
  Step(2);
  // One tick at the start and one in each of two frames: disabling the component leaves the
  // routine running, while deactivating its object ends it.
  EXPECT_EQ(ticks, 3);
  runner->gameObject().SetActive(false);
  Step(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world().routines().Count(), 0);

  runner->gameObject().SetActive(true);
  runner->StartRoutine(counter(ticks));
  world().Destroy(&runner->gameObject());
  Step(3);
  EXPECT_EQ(world().routines().Count(), 0);
}

TEST_F(RoutineTest, StopByHandleAndByNameAndFromInside) {
  int a = 0, b = 0;
  auto loop = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  };
  auto h = runner->StartRoutine(loop(a));
  runner->StartRoutine(loop(b), "blink");
  Step(1);
  runner->StopRoutine(h);
  runner->StopRoutine("blink");
  Step(2);
  // Each loop ticked once at its start and once in the step before the stop; the two later steps
  // add nothing.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(world().routines().IsRunning(h));

  Runner* r = runner;
  int after = 0;
  r->StartRoutine([](Runner* self, int& n) -> Routine {
    co_await engine::NextFrame{};
    self->StopAllRoutines();
    ++n;  // the current step still ends
    co_await engine::NextFrame{};
    ++n;
  }(r, after));
  Step(3);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, ReusedEntriesAndFramesCarryNothingOfTheRoutineBefore) {
  // Routines of two frame sizes end one after another, so later ones run in the entries and
  // frames the earlier ones left; each must see its own locals and answer to its own name.
  auto small = [](int id, std::vector<int>& seen) -> Routine {
    co_await engine::NextFrame{};
    seen.push_back(id);
  };
  auto large = [](int id, std::vector<int>& seen) -> Routine {
    // Used on both sides of the wait, so it must survive in the coroutine's frame, which makes
    // that frame larger. With id 3 the sum is 64 * 3 = 192, and 192 / 64 gives 3 back.
    int block[64];
    for (int& v : block) v = id;
    co_await engine::NextFrame{};
    int sum = 0;
    for (int v : block) sum += v;
    seen.push_back(sum / 64);
  };
  std::vector<int> seen, want;
  for (int i = 0; i < 40; ++i) {
    if (i % 2) runner->StartRoutine(large(i, seen), "large");
    else runner->StartRoutine(small(i, seen));
    want.push_back(i);
    Step(1);
  }
  EXPECT_EQ(seen, want);
  // A named routine that ended leaves no name behind for the unnamed one started after it.
  runner->StartRoutine(small(100, seen), "blink");
  Step(1);
  int n = 0;
  runner->StartRoutine([](int& count) -> Routine {
    for (;;) {
      ++count;
      co_await engine::NextFrame{};
    }
  }(n));
  runner->StopRoutine("blink");
  Step(2);
  // One tick at the start plus two steps; a leftover "blink" would have stopped the loop at 1.
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, ChildRoutinesRunBeforeTheParentGoesOn) {
  auto child = [](std::vector<std::string>& o) -> Routine {
    o.push_back("child start");
    co_await engine::NextFrame{};
    o.push_back("child end");
  };
  auto parent = [child](std::vector<std::string>& o) -> Routine {
    o.push_back("parent start");
    co_await child(o);
    o.push_back("parent end");
    co_await child(o);
  };
  runner->StartRoutine(parent(calls()));
  // A single step carries the chain through: the child ends, the parent goes on in the same frame
  // and starts the second child, which runs up to its own wait.
  Step(1);
  std::vector<std::string> expected = {"parent start", "child start", "child end", "parent end",
                                       "child start"};
  EXPECT_EQ(calls(), expected);
}

TEST_F(RoutineTest, WaitUntilAndFixedAndEndOfFrame) {
  bool go = false;
  std::vector<std::string> order;
  runner->StartRoutine([](bool& flag, std::vector<std::string>& o) -> Routine {
    co_await engine::WaitUntil{[&flag] { return flag; }};
    o.push_back("until");
    co_await engine::WaitForFixedUpdate{};
    o.push_back("fixed");
    co_await engine::WaitForEndOfFrame{};
    o.push_back("end");
  }(go, order));
  Step(2, 0.02f);
  EXPECT_TRUE(order.empty());
  go = true;
  Step(1, 0.02f);
  EXPECT_EQ(order, std::vector<std::string>{"until"});
  // One more frame meets both remaining waits, the fixed update first and then the end of that
  // frame.
  Step(1, 0.02f);
  std::vector<std::string> expected = {"until", "fixed", "end"};
  EXPECT_EQ(order, expected);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
  runner->StartRoutine([]() -> Routine {
    // Waiting first makes the throw happen while the world is stepping, not inside StartRoutine.
    co_await engine::NextFrame{};
    throw std::runtime_error("bad step");
  }());
  Step(2);
  EXPECT_TRUE(Logged("a routine threw: bad step"));
  EXPECT_EQ(world().routines().Count(), 0);
}

}  // namespace
