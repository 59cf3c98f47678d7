/*
 * Checks the string an EnemyArea is saved as and restored from, the choice of areas by game phase,
 * the shipped enemy files, and the points a route draws from. A state reads as a triggered flag,
 * '@', the active entries separated by '*' with '%' before those that are respawn entries, then
 * '&' and the respawn entries still pending. Most tests restore such a string with Init and read
 * it back with state(), while the tests on loaded areas step the world until loading has finished.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "engine/data/SaveFile.h"
#include "game/enemies/PathSection.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace vorlane::testing {
namespace {

using json = nlohmann::json;

class EnemyAreaStateTest : public EnemyFixture {
 protected:
  // Entries 1..5 and respawn entries 7, 8 and 9.
  EnemyArea* Area() { return MakeArea("Ea", 5, Type::Default, {"7", "8", "9"}); }
};

TEST_F(EnemyAreaStateTest, RestoredStringsWriteBackAsTheyCame) {
  struct Case {
    const char* in;
    const char* out;
    // Counts respawn entries too: "1@3*4*%7&8" has three active, 3, 4 and respawn entry 7, while 8
    // is pending.
    size_t active;
    int pending;  // -1: no pending list
    bool triggered;
  };
  for (const Case& c : {
           Case{"0@1*2*3&", "0@1*2*3&", 3, -1, false},
           Case{"1@&", "1@&", 0, -1, true},
           Case{"1@3*4*%7&8", "1@3*4*%7&8", 3, 1, true},
           Case{"1@2*%9&9", "1@2*%9&9", 2, 1, true},
           Case{"1@5*&", "1@5&", 1, -1, true},     // the empty piece names nothing
           Case{"10@1&", "1@1&", 1, -1, true},      // a head beginning with 1 is triggered
           Case{"0@1*42*%1&42*8", "0@1&8", 1, 1, false},  // unknown ids are dropped
           Case{"1@2&8&9", "1@2&", 1, 0, true},     // "8&9" names no respawn entry
       }) {
    SCOPED_TRACE(c.in);
    EnemyArea* a = Area();
    a->Init(c.in);
    EXPECT_EQ(a->state(), c.out);
    EXPECT_EQ(a->beenTriggered, c.triggered);
    // Fatal, because the next line dereferences the list.
    ASSERT_TRUE(a->activeEntries);
    EXPECT_EQ(a->activeEntries->size(), c.active);
    // No list and an empty one are different results: "1@2&" leaves none, while "1@2&8&9" makes a
    // list with nothing in it. Neither starts a timer.
    if (c.pending < 0) EXPECT_FALSE(a->activeReSpawnEntries);
    else EXPECT_EQ(a->activeReSpawnEntries->size(), static_cast<size_t>(c.pending));
    // Only an area with something pending goes on the respawn timers.
    bool timed = false;
    for (const auto& r : mgr().areasWithRespawnTimers()) timed = timed || r.Get() == a;
    EXPECT_EQ(timed, c.pending > 0);
    if (timed) {
      EXPECT_FLOAT_EQ(a->respawnTimer, 15.0f);
    }
  }
}

TEST_F(EnemyAreaStateTest, ADamagedStringIsLoggedAndRestoresTheUntouchedArea) {
  // A string needs an '@' with an '&' after it. "1@2*3" has no '&', and in "1&2@3" it comes too
  // early.
  for (const char* bad : {"", "1", "1*2*3", "1&2@3", "1@2*3"}) {
    SCOPED_TRACE(bad);
    EnemyArea* a = Area();
    a->Init("1@1&9");  // something to lose
    a->Init(bad);
    EXPECT_TRUE(Logged("damaged state"));
    // Untouched means that all five ordinary entries are active, no respawn entry is, and nothing
    // is left of the string restored before.
    EXPECT_EQ(a->state(), "0@1*2*3*4*5&");
    EXPECT_FALSE(a->beenTriggered);
  }
}

TEST_F(EnemyAreaStateTest, AnAreaNeverRestoredWritesItsEntriesUntriggered) {
  EnemyArea* a = Make("Fresh")->AddComponent<EnemyArea>();
  // Init is never called here, so the string comes from the entries themselves. The flag on 6
  // makes it a respawn entry, hence the '%'.
  a->spawnEntries = {Entry("1", false), Entry("2", false), Entry("6", true)};
  EXPECT_EQ(a->state(), "0@1*2*%6&");
}

TEST_F(EnemyAreaStateTest, ARestoreReplacesTheActiveListAndNeverPendsAnEntryTwice) {
  EnemyArea* a = Area();
  a->Init("1@1*2*3&8*9");
  // A phase change restores the same area again from the same string.
  a->Init("1@4&9*7*7");
  EXPECT_EQ(a->state(), "1@4&8*9*7");
  // An empty pending part keeps what is pending.
  a->Init("1@5&");
  EXPECT_EQ(a->state(), "1@5&8*9*7");
}

TEST_F(EnemyAreaStateTest, AreasAreKeptByPhaseAndEveryPhaseKeepsPhaseZero) {
  ASSERT_TRUE(Manager::LoadArea("Area1"));
  for (int frame = 0; frame < 300 && Manager::loading(); ++frame) Step();
  ASSERT_FALSE(Manager::loading());
  std::map<std::string, int> phaseOf;
  // Taken once, before any phase is activated, so each phase is checked against every area found
  // after the load. The phases run one after another in the same world, so areas left out for
  // phase 1 must still be found for phase 2.
  for (EnemyArea* a : world().FindObjectsOfType<EnemyArea>(true)) phaseOf[a->areaId] = a->gamePhase;
  for (int phase : {1, 2, 4}) {
    SCOPED_TRACE(phase);
    std::vector<std::string> kept;
    for (EnemyArea* a : mgr().ActivateEnemyAreas(phase)) kept.push_back(a->areaId);
    for (const auto& [id, p] : phaseOf) {
      const bool keep = p == 0 || p == phase;
      EXPECT_EQ(std::find(kept.begin(), kept.end(), id) != kept.end(), keep) << id;
    }
  }
}

// The shipped enemy files hold each area's untouched string, and each area's route is its own
// child with its points in order.
TEST_F(EnemyAreaStateTest, TheSampleEnemyFilesMatchTheirAreas) {
  for (const char* area : {"Area1", "Sewers"}) {
    SCOPED_TRACE(area);
    ASSERT_TRUE(Manager::LoadArea(area));
    for (int frame = 0; frame < 300 && Manager::loading(); ++frame) Step();
    ASSERT_FALSE(Manager::loading());
    const json shipped = json::parse(
        std::ifstream(AssetsDir() / "resources" / (std::string(area) + "Enemy.bytes")));
    int areas = 0;
    for (EnemyArea* a : world().FindObjectsOfType<EnemyArea>(true)) {
      // Areas in the persistent scene don't come from the loaded area, so they have no value in
      // its file and would upset the count below.
      if (a->gameObject().scene() == &world().persistentScene()) continue;
      ++areas;
      SCOPED_TRACE(a->areaId);
      ASSERT_TRUE(shipped["values"].contains(a->areaId + "state"));
      // Compared with the untouched string and not with state(), which would reflect anything
      // restored or changed since the load.
      EXPECT_EQ(shipped["values"][a->areaId + "state"]["string"], a->UnrestoredState());
      for (const SpawnEntry& e : a->spawnEntries) EXPECT_FALSE(e.respawn);
      for (const SpawnEntry& e : a->reSpawnEntries) EXPECT_TRUE(e.respawn);
      if (PathSection* p = a->path.Get()) {
        EXPECT_EQ(p->area, a);
        ASSERT_GT(p->numPoints, 0);
        for (int i = 0; i < p->numPoints; ++i) EXPECT_EQ(p->waypoints[i]->index, i);
      }
    }
    // Every area found has its value in the file, so with distinct ids equal counts also rule out
    // values that belong to no area.
    EXPECT_EQ(static_cast<size_t>(areas), shipped["values"].size());
  }
}

TEST_F(EnemyAreaStateTest, ARouteDrawsOnlyAmongThePointsCountedAtCreation) {
  engine::GameObject* go = Make("Route");
  std::vector<engine::Ref<PathPoint>> points;
  for (int i = 0; i < 3; ++i) {
    PathPoint* p = MakeWith<PathPoint>("P" + std::to_string(i), engine::Vec3(i, 0, 0));
    p->index = i;
    points.emplace_back(p);
  }
  // Inactive while the component is added, so that the waypoints are in place when activation
  // counts them.
  go->SetActive(false);
  PathSection* one = go->AddComponent<PathSection>();
  one->waypoints = {points[1]};
  go->SetActive(true);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(one->random(), points[1].Get());

  engine::GameObject* go2 = Make("Route2");
  go2->SetActive(false);
  PathSection* two = go2->AddComponent<PathSection>();
  two->waypoints = {points[0], points[1]};
  go2->SetActive(true);
  two->waypoints.push_back(points[2]);  // added after creation: never drawn
  EXPECT_EQ(two->nodeCount(), 2);
  std::set<PathPoint*> drawn;
  // With two points to draw from, 200 draws make it practically certain that both turn up, and
  // would very likely show the third if it could be drawn.
  for (int i = 0; i < 200; ++i) drawn.insert(two->random());
  EXPECT_EQ(drawn, (std::set<PathPoint*>{points[0].Get(), points[1].Get()}));
}

}  // namespace
}  // namespace vorlane::testing
