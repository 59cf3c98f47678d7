/*
 * Exercises NavGraph from scan to query on small levels, chiefly two rooms joined by a doorway in
 * the wall plane x = 0. A scan turns triangles into polygons, each with a tag from 0 to 31, and
 * FindPath and GetNearest take a mask of the tags a seeker may use. UpdateGraphs retags an area
 * and SetWalkable switches it on or off, both without a new scan and both kept across one. Most
 * tests scan through MakeGraph and then compare a path's status and where it crosses the wall.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavGraph.h"
#include "engine/nav/NavSystem.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/nav/NavLevels.h"

namespace {

using engine::Bounds;
using engine::NavGeometry;
using engine::NavGraph;
using engine::Path;
using engine::PathStatus;
using engine::Vec3;
using navtest::Box;

// Every bit but bit 2, so a seeker with this mask may use each tag except 2. The tests close a
// doorway by giving it tag 2.
constexpr std::uint32_t NOT_CLOSED = ~(1u << 2);

class NavGraphTest : public engine::testing::TestWorld {
 protected:
  NavGraph* MakeGraph(const NavGeometry& level, std::vector<engine::NavTagVolume> volumes = {}) {
    auto* g = Make("Graph")->AddComponent<NavGraph>();
    // Has to come before the scan, which is when the volumes give their areas a tag.
    g->tagVolumes = std::move(volumes);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(g->ScanTriangles(level));
    return g;
  }
  // Where the path crosses the wall plane x = 0 (NaN z when it never does).
  static Vec3 WallCrossing(const Path& p) {
    for (size_t i = 1; i < p.vectorPath.size(); ++i) {
      const Vec3 a = p.vectorPath[i - 1], b = p.vectorPath[i];
      // The signs differ, so b.x - a.x is not zero and the division is defined. With a.x = -1 and
      // b.x = 3 the crossing lies 1 / 4 of the way from a to b.
      if ((a.x < 0) != (b.x < 0)) return a + (b - a) * (-a.x / (b.x - a.x));
      // Catches a segment that starts exactly on the plane and goes on to the east, since 0 counts
      // as not negative above.
      if (a.x == 0) return a;
    }
    // Comparisons with NaN are false, so a test that expects z in some range fails if the path
    // does not cross at all.
    return Vec3(0, 0, std::numeric_limits<float>::quiet_NaN());
  }
};

const Vec3 WEST{-6, 0, 3};
const Vec3 EAST{6, 0, 3};

TEST_F(NavGraphTest, APathBetweenTheRoomsGoesThroughTheDoorway) {
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  EXPECT_GT(g->PolygonCount(), 0);
  const Path p = g->FindPath(WEST, EAST);
  ASSERT_EQ(p.status, PathStatus::Found);
  EXPECT_FALSE(p.error);
  ASSERT_GE(p.vectorPath.size(), 3u);  // at least one corner at the doorway
  EXPECT_NEAR(p.vectorPath.front().x, WEST.x, 0.05f);
  EXPECT_NEAR(p.vectorPath.front().z, WEST.z, 0.05f);
  EXPECT_NEAR(p.vectorPath.back().x, EAST.x, 0.05f);
  EXPECT_NEAR(p.vectorPath.back().z, EAST.z, 0.05f);
  // Half the doorway's width of 1.5 on either side of z = 0.
  EXPECT_LT(std::abs(WallCrossing(p).z), 0.75f);
  EXPECT_GT(p.GetTotalLength(), glm::distance(WEST, EAST));
}

TEST_F(NavGraphTest, ClosingTheDoorwayBlocksSeekersThatAvoidTheClosedTagUntilItOpens) {
  // The volume tags the doorway 1 from the start, so that it can be told apart from the rooms,
  // which have tag 0.
  NavGraph* g =
      MakeGraph(navtest::TwoRooms(), {{navtest::Doorway().center, navtest::Doorway().size(), 1}});
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{1});

  // The result is the number of polygons changed, so more than 0 means the doorway was really
  // retagged.
  EXPECT_GT(g->UpdateGraphs(navtest::Doorway(), 2), 0);
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{2});
  // The rooms keep their tag: only the doorway changed.
  EXPECT_EQ(g->TagsIn(Box({-9, 0, -4}, {-1, 1, 4})), std::vector<int>{0});

  const Path blocked = g->FindPath(WEST, EAST, NOT_CLOSED);
  // A blocked way gives a path as far as the seeker can get, not an empty one.
  EXPECT_EQ(blocked.status, PathStatus::Partial);
  ASSERT_FALSE(blocked.vectorPath.empty());
  EXPECT_LT(blocked.vectorPath.back().x, 0.0f);  // stops in the west room
  // A seeker that may cross closed doors still goes through.
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);

  EXPECT_GT(g->UpdateGraphs(navtest::Doorway(), 1), 0);
  const Path open = g->FindPath(WEST, EAST, NOT_CLOSED);
  EXPECT_EQ(open.status, PathStatus::Found);
  EXPECT_LT(std::abs(WallCrossing(open).z), 0.75f);
}

TEST_F(NavGraphTest, WithASecondDoorwayAClosedOneIsWalkedRound) {
  NavGraph* g = MakeGraph(navtest::TwoRooms(true),
                          {{navtest::Doorway().center, navtest::Doorway().size(), 2}});
  // Start and end lie at z = -2, nearer to the doorway at z = 0 than to the second one beyond z =
  // 3.25. Only the mask makes the longer way round the right answer.
  const Path p = g->FindPath({-6, 0, -2}, {6, 0, -2}, NOT_CLOSED);
  ASSERT_EQ(p.status, PathStatus::Found);
  EXPECT_GT(WallCrossing(p).z, 3.25f);
  EXPECT_LT(WallCrossing(p).z, 4.75f);
}

TEST_F(NavGraphTest, AnUnreachableEndIsAnErrorWhenTheGraphSaysSo) {
  NavGraph* g =
      MakeGraph(navtest::TwoRooms(), {{navtest::Doorway().center, navtest::Doorway().size(), 2}});
  // Changes only how the result is reported: the status is still Partial, but error and errorLog
  // are now set.
  g->unreachableIsError = true;
  const Path p = g->FindPath(WEST, EAST, NOT_CLOSED);
  EXPECT_EQ(p.status, PathStatus::Partial);
  EXPECT_TRUE(p.error);
  EXPECT_FALSE(p.errorLog.empty());
}

TEST_F(NavGraphTest, AStartOffTheGraphIsAnErrorPath) {
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  // Unlike an end off the graph, which the next test covers, a start off the graph leaves no point
  // to walk from, so there is no partial path either.
  const Path p = g->FindPath({40, 0, 40}, EAST);
  EXPECT_EQ(p.status, PathStatus::None);
  EXPECT_TRUE(p.error);
  EXPECT_TRUE(p.vectorPath.empty());
  EXPECT_TRUE(Logged("the start is off the graph"));
}

TEST_F(NavGraphTest, AnEndOffTheGraphEndsAtTheNearestReachablePoint) {
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  const Path p = g->FindPath(WEST, {20, 0, 3});  // 10 m past the east room
  EXPECT_EQ(p.status, PathStatus::Partial);
  EXPECT_FALSE(p.error);
  ASSERT_FALSE(p.vectorPath.empty());
  // The tolerance leaves room for a walkable border that stops short of the floor's edge at x =
  // 10.
  EXPECT_NEAR(p.vectorPath.back().x, 10.0f, 0.6f);
}

TEST_F(NavGraphTest, QueriesOnAGraphThatIsNotScannedFailCleanly) {
  auto* g = MakeWith<NavGraph>("Graph");
  EXPECT_FALSE(g->scanned());
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::None);
  EXPECT_FALSE(g->GetNearest(WEST).found);
  EXPECT_EQ(g->PolygonCount(), 0);
  EXPECT_TRUE(g->TagsIn(navtest::Doorway()).empty());
  // Returns 0 because there are no polygons to change yet, but the request is remembered and the
  // scan below applies it.
  EXPECT_EQ(g->UpdateGraphs(navtest::Doorway(), 2), 0);  // kept for the scan
  ASSERT_TRUE(g->ScanTriangles(navtest::TwoRooms()));
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{2});
}

TEST_F(NavGraphTest, GetNearestFromHeightZeroFindsAFloorAtHeightThree) {
  NavGeometry level;
  level.AddBox(Box({0, 2.8f, 0}, {6, 3, 6}));       // a platform at height 3
  level.AddBox(Box({8.5f, -0.2f, 0}, {14, 0, 6}));  // ground 2.5 m beside it
  NavGraph* g = MakeGraph(level);

  const auto over = g->GetNearest({3, 0, 3});
  ASSERT_TRUE(over.found);
  // The query is at height 0 and the platform at 3. A search limited to a small height range would
  // miss it.
  EXPECT_NEAR(over.position.y, 3.0f, 0.2f);
  EXPECT_NEAR(over.position.x, 3.0f, 0.01f);
  EXPECT_NEAR(over.position.z, 3.0f, 0.01f);
  EXPECT_EQ(over.tag, 0);

  // Near the platform's edge the ground below is closer in height, the platform across.
  const auto edge = g->GetNearest({5.5f, 0, 3});
  ASSERT_TRUE(edge.found);
  EXPECT_NEAR(edge.position.y, 3.0f, 0.2f);

  // Beyond the edge: clamped onto the platform's walkable border.
  const auto beside = g->GetNearest({-3, 0, 3});
  ASSERT_TRUE(beside.found);
  // The platform begins at x = 0, but its walkable part starts a little further in, hence 0.3 and
  // not 0.
  EXPECT_NEAR(beside.position.x, 0.3f, 0.2f);

  // The point at x = -30 is about 30 m from the platform, well over this limit, so nothing may be
  // found.
  g->maxNearestDistance = 5.0f;
  EXPECT_FALSE(g->GetNearest({-30, 0, 3}).found);
}

TEST_F(NavGraphTest, GetNearestKeepsToTheTagsAsked) {
  NavGraph* g =
      MakeGraph(navtest::TwoRooms(), {{navtest::Doorway().center, navtest::Doorway().size(), 2}});
  const auto any = g->GetNearest({0, 0, 0});
  ASSERT_TRUE(any.found);
  EXPECT_EQ(any.tag, 2);
  // The same point with tag 2 masked out: the answer has to move off the doorway to the nearest
  // polygon of a room.
  const auto open = g->GetNearest({0, 0, 0}, NOT_CLOSED);
  ASSERT_TRUE(open.found);
  EXPECT_EQ(open.tag, 0);
  EXPECT_GT(std::abs(open.position.x), 0.15f);
}

TEST_F(NavGraphTest, AnUpdateOverNoPolygonsOfItsOwnSaysSo) {
  // Without a tag volume the doorway shares its polygons with the rooms.
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  // The box lies wholly inside the west room. A result of 0 means that nothing was changed, as
  // opposed to -1 for a request that is refused.
  EXPECT_EQ(g->UpdateGraphs(Box({-2, 0, -2}, {-1.5f, 2, -1.5f}), 2), 0);
  EXPECT_TRUE(Logged("no polygons of its own inside"));
}

TEST_F(NavGraphTest, TagsOfThirtyTwoAndAboveAreRefused) {
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  // A tag is a bit position in a 32-bit mask, so 31 is the highest that a mask can name. Negative
  // tags are refused in the same way.
  EXPECT_EQ(g->UpdateGraphs(navtest::Doorway(), 32), -1);
  EXPECT_TRUE(Logged("tag > 31"));
  EXPECT_EQ(g->UpdateGraphs(navtest::Doorway(), -1), -1);
  EXPECT_GT(g->UpdateGraphs(navtest::Doorway(), 31), 0);
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{31});
}

TEST_F(NavGraphTest, SwitchingTheDoorwayOffBlocksEverySeekerUntilSwitchedBack) {
  NavGraph* g =
      MakeGraph(navtest::TwoRooms(), {{navtest::Doorway().center, navtest::Doorway().size(), 1}});
  EXPECT_GT(g->SetWalkable(navtest::Doorway(), false), 0);
  // Asked without a mask, so even a seeker that may use every tag is stopped.
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Partial);
  // Retagging keeps it switched off.
  g->UpdateGraphs(navtest::Doorway(), 1);
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Partial);
  g->SetWalkable(navtest::Doorway(), true);
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);
}

TEST_F(NavGraphTest, ARescanKeepsTheRetagsAndSwitchesMadeSince) {
  const Bounds second = Box({-0.2f, 0, 3.25f}, {0.2f, 2.2f, 4.75f});
  // The second doorway gets a volume too, though its tag 0 is that of the rooms, so that it can be
  // switched off by itself.
  NavGraph* g =
      MakeGraph(navtest::TwoRooms(true), {{navtest::Doorway().center, navtest::Doorway().size(), 1},
                                          {second.center, second.size(), 0}});
  g->UpdateGraphs(navtest::Doorway(), 2);
  g->SetWalkable(second, false);
  // The volumes still say tag 1 for the first doorway. The scan must put the later retag to 2 and
  // the switch back on top of them.
  ASSERT_TRUE(g->ScanTriangles(navtest::TwoRooms(true)));
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{2});
  // The first doorway is closed by its tag and the second switched off. Without the mask the first
  // is open again, which the next line checks.
  EXPECT_EQ(g->FindPath({-6, 0, -2}, {6, 0, -2}, NOT_CLOSED).status, PathStatus::Partial);
  EXPECT_EQ(g->FindPath({-6, 0, -2}, {6, 0, -2}).status, PathStatus::Found);
}

TEST_F(NavGraphTest, AFailedScanLogsAndKeepsThePreviousGraph) {
  NavGraph* g = MakeGraph(navtest::TwoRooms());
  const int polys = g->PolygonCount();
  EXPECT_FALSE(g->ScanTriangles(NavGeometry{}));
  EXPECT_TRUE(Logged("scan failed: no level geometry"));
  // The old polygons must stay in use until a new scan has succeeded, so seekers keep a graph to
  // walk on.
  EXPECT_EQ(g->PolygonCount(), polys);
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);

  g->cellSize = 0.0f;
  EXPECT_FALSE(g->ScanTriangles(navtest::TwoRooms()));
  EXPECT_TRUE(Logged("cell size"));

  // Nothing flat enough to stand on.
  g->cellSize = 0.15f;
  NavGeometry wall;
  // All three corners have x = 0, which makes the triangle vertical.
  wall.AddTriangle(Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 3));
  EXPECT_FALSE(g->ScanTriangles(wall));
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);
}

TEST_F(NavGraphTest, SlopesSteeperThanTheMaximumAreNotWalkable) {
  NavGeometry ramp;  // 30 degrees
  // 0.5236 radians is 30 degrees, so the ramp rises about 2.89 over a run of 5.
  ramp.AddTriangle(Vec3(0, 0, 0), Vec3(5, 5 * std::tan(0.5236f), 0), Vec3(0, 0, 5));
  ramp.AddTriangle(Vec3(5, 5 * std::tan(0.5236f), 0), Vec3(5, 5 * std::tan(0.5236f), 5),
                   Vec3(0, 0, 5));
  auto* g = Make("Graph")->AddComponent<NavGraph>();
  g->maxSlope = 40.0f;
  EXPECT_TRUE(g->ScanTriangles(ramp));
  // The limit is read at each scan, so the same ramp now has no walkable surface and the scan
  // fails.
  g->maxSlope = 20.0f;
  EXPECT_FALSE(g->ScanTriangles(ramp));
}

TEST_F(NavGraphTest, ScanAndUpdateEventsReachTheirListenersWhileTheOwnersLive) {
  auto* g = Make("Graph")->AddComponent<NavGraph>();
  auto* listener = Make("Listener");
  int scans = 0, updates = 0, orphan = 0;
  g->OnPostScan.Add([&](NavGraph&) { ++scans; });
  g->OnGraphsUpdated.Add([&](NavGraph&) { ++updates; });
  // Passing listener as the owner ties this callback to that object's life. The other two have no
  // owner and stay.
  g->OnGraphsUpdated.Add([&](NavGraph&) { ++orphan; }, listener);
  ASSERT_TRUE(g->ScanTriangles(navtest::TwoRooms()));
  g->UpdateGraphs(navtest::Doorway(), 2);
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(orphan, 1);

  world().DestroyImmediate(listener);
  // The owner is gone by now, so the orphan count must stay at 1 while the callback without an
  // owner still runs.
  g->UpdateGraphs(navtest::Doorway(), 1);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(orphan, 1);
  EXPECT_EQ(g->OnGraphsUpdated.size(), 1);
  // A refused update is no update.
  g->UpdateGraphs(navtest::Doorway(), 40);
  EXPECT_EQ(updates, 2);
}

TEST_F(NavGraphTest, TheActiveGraphIsTheFirstLiveEnabledOne) {
  EXPECT_EQ(NavGraph::Active(world()), nullptr);
  auto* a = MakeWith<NavGraph>("A");
  auto* b = MakeWith<NavGraph>("B");
  // A second graph is allowed but logged, and the one made first stays active.
  EXPECT_TRUE(Logged("a second NavGraph 'B'"));
  EXPECT_EQ(NavGraph::Active(world()), a);
  a->SetEnabled(false);
  EXPECT_EQ(NavGraph::Active(world()), b);
  // A still exists here but is disabled, so with B destroyed there is no active graph left.
  world().DestroyImmediate(&b->gameObject());
  EXPECT_EQ(NavGraph::Active(world()), nullptr);
}

}  // namespace
