/*
 * Checks when and with what a Seeker answers a path request. StartPath only leaves a request
 * pending; the result arrives at the end of a frame, so the tests ask, call Step and then look at
 * what Record gathered. The fixture's level has a single doorway, tagged 2, so closing that tag to
 * the seeker cuts the two rooms apart. The callback stays with the seeker between requests, and it
 * may be replaced or cleared while one is pending.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/NavGraph.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/Seeker.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/nav/NavLevels.h"

namespace {

using engine::NavGraph;
using engine::Path;
using engine::PathStatus;
using engine::Seeker;
using engine::Vec3;

const Vec3 WEST{-6, 0, 3};
const Vec3 EAST{6, 0, 3};

class SeekerTest : public engine::testing::TestWorld {
 protected:
  // Scans before the seeker exists, with the doorway's tag already in place, so requests in the
  // tests find a finished mesh.
  SeekerTest() {
    graph = Make("Graph")->AddComponent<NavGraph>();
    graph->tagVolumes = {{navtest::Doorway().center, navtest::Doorway().size(), 2}};
    EXPECT_TRUE(graph->ScanTriangles(navtest::TwoRooms()));
    seeker = MakeWith<Seeker>("Enemy", WEST);
  }
  // Keeps a share of each path, so a recorded path stays held until results is cleared; the reuse
  // test depends on that.
  Seeker::PathCallback Record() {
    return [this](const std::shared_ptr<Path>& p) { results.push_back(p); };
  }
  NavGraph* graph = nullptr;
  Seeker* seeker = nullptr;
  std::vector<std::shared_ptr<Path>> results;
};

TEST_F(SeekerTest, CallbacksRunAtTheFramesEndNotInsideStartPath) {
  seeker->StartPath(WEST, EAST, Record());
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(seeker->IsDone());
  Step(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(seeker->IsDone());
  EXPECT_EQ(results[0]->status, PathStatus::Found);
  // Compares the pointers: the callback gets the very path that lastPath returns.
  EXPECT_EQ(results[0], seeker->lastPath());
  Step(3);
  EXPECT_EQ(results.size(), 1u);  // once only
}

// Notes in LateUpdate whether the seeker still waits for its path.
class Watcher : public engine::Component {
  VORLANE_COMPONENT(Watcher)
 public:
  // Overwritten every frame, so a test must look right after the frame that answers the request.
  void LateUpdate() override { sawPending = seeker && !seeker->IsDone(); }
  Seeker* seeker = nullptr;
  bool sawPending = false;
};

TEST_F(SeekerTest, TheCallbackRunsAfterLateUpdate) {
  auto* w = MakeWith<Watcher>("Watcher");
  w->seeker = seeker;
  Step(1);
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  EXPECT_TRUE(w->sawPending);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(SeekerTest, ASecondRequestReplacesThePendingOne) {
  int first = 0;
  // Ends in the west room, at x = -6, so the end point's x tells which of the two requests was
  // answered.
  seeker->StartPath(WEST, {-6, 0, -3}, [&](const std::shared_ptr<Path>&) { ++first; });
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  EXPECT_EQ(first, 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NEAR(results[0]->vectorPath.back().x, EAST.x, 0.05f);
}

TEST_F(SeekerTest, TheCallbackIsReadWhenThePathCompletes) {
  seeker->StartPath(WEST, EAST,
                    [](const std::shared_ptr<Path>&) { FAIL() << "replaced callback ran"; });
  // Written after the request was made, yet used: the callback belongs to the seeker, not to the
  // request.
  seeker->pathCallback = Record();
  Step(1);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(SeekerTest, ClearingTheCallbackDropsThePendingResult) {
  seeker->StartPath(WEST, EAST, Record());
  seeker->pathCallback = nullptr;
  Step(1);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(seeker->IsDone());
  // Just the call is dropped. The path is still found and kept, unlike after a cancel, which
  // leaves no last path.
  ASSERT_TRUE(seeker->lastPath());
  EXPECT_EQ(seeker->lastPath()->status, PathStatus::Found);
}

TEST_F(SeekerTest, ACancelledRequestNeverCallsBack) {
  seeker->StartPath(WEST, EAST, Record());
  seeker->CancelCurrentPathRequest();
  EXPECT_TRUE(seeker->IsDone());
  Step(1);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(seeker->lastPath());
}

TEST_F(SeekerTest, ADestroyedSeekerIsNeverCalled) {
  seeker->StartPath(WEST, EAST, Record());
  world().Destroy(&seeker->gameObject());  // marked now, removed at the frame's end
  Step(1);
  EXPECT_TRUE(results.empty());

  auto* other = MakeWith<Seeker>("Other");
  other->StartPath(WEST, EAST, Record());
  // Here the component alone goes, at once, while its request is pending; the request must go with
  // it.
  world().DestroyImmediate(other);
  Step(1);
  EXPECT_TRUE(results.empty());
}

TEST_F(SeekerTest, ARequestMadeByACallbackWaitsForTheNextFrame) {
  seeker->StartPath(WEST, EAST, [this](const std::shared_ptr<Path>& p) {
    results.push_back(p);
    // Answering this in the same frame would call back again, which would ask again, without end.
    // Waiting a frame gives one result per Step.
    seeker->StartPath(EAST, WEST);  // keeps this callback
  });
  Step(1);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_FALSE(seeker->IsDone());
  Step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_NEAR(results[1]->vectorPath.back().x, WEST.x, 0.05f);
}

TEST_F(SeekerTest, TraversableTagsFilterItsPaths) {
  // The doorway carries tag 2 and the floor of the rooms tag 0, so just the way between the rooms
  // is closed.
  seeker->SetTraversable(2, false);
  EXPECT_FALSE(seeker->CanTraverse(2));
  EXPECT_TRUE(seeker->CanTraverse(0));
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]->status, PathStatus::Partial);

  seeker->SetTraversable(2, true);
  // Passes no callback: the one from Record is still set, so a second result is recorded.
  seeker->StartPath(WEST, EAST);
  Step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]->status, PathStatus::Found);
}

TEST_F(SeekerTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  seeker->StartPath(WEST, EAST,
                    [](const std::shared_ptr<Path>&) { throw std::runtime_error("boom"); });
  // Its result shows that the exception from the first seeker's callback did not stop the others.
  auto* second = MakeWith<Seeker>("Second");
  second->StartPath(WEST, EAST, Record());
  Step(1);
  EXPECT_TRUE(Logged("boom"));
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(SeekerTest, WithoutAGraphTheResultIsAnErrorPath) {
  world().DestroyImmediate(&graph->gameObject());
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  // A request that can't be served is still answered, so a caller waiting for its callback is not
  // left hanging.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0]->error);
  EXPECT_EQ(results[0]->status, PathStatus::None);
  EXPECT_TRUE(Logged("there is no navigation graph"));
}

TEST_F(SeekerTest, AHeldPathIsNeverRewrittenByALaterRequest) {
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  ASSERT_EQ(results.size(), 1u);
  const std::vector<Vec3> first = results[0]->vectorPath;
  ASSERT_FALSE(first.empty());
  // The first path is still held: the answer to the next request is another one.
  seeker->StartPath(EAST, WEST, Record());
  Step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_NE(results[1], results[0]);
  EXPECT_EQ(results[0]->vectorPath, first);
  EXPECT_EQ(results[1]->vectorPath.front(), results[0]->vectorPath.back());
  // Once nobody holds it, a path is taken again for a later answer, in full.
  const Path* released = results[0].get();
  results.clear();
  seeker->StartPath(EAST, WEST, Record());
  Step(1);
  // A second request, because the seeker may still hold its latest path after results is cleared;
  // either answer may be the reused one.
  seeker->StartPath(WEST, EAST, Record());
  Step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]->status, PathStatus::Found);
  EXPECT_FALSE(results[1]->error);
  // Exact equality also shows that no points of the earlier use are left in a reused path.
  EXPECT_EQ(results[1]->vectorPath, first);
  EXPECT_TRUE(results[0].get() == released || results[1].get() == released);
}

}  // namespace
