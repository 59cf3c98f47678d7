/*
 * Checks small components that set a transform on each step: one keeps an offset from a leader,
 * one copies a leader's rotation, one flies along waypoints and one replaces a clip's root motion.
 * Each test builds its own objects, steps the world and compares the outcome with values worked
 * out by hand. The waypoint list is static and outlives a test's objects, so TearDown empties it.
 */
#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/FlyCam.h"
#include "game/player/FollowMovement.h"
#include "tests/engine/anim/AnimFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// Compares axis by axis without wrapping, so angles of 0 and 360 count as different.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class SmallMoversTest : public enginetest::AnimTest {
 protected:
  void TearDown() override { WaypointCam::waypoints().clear(); }
};

TEST_F(SmallMoversTest, FollowMovementKeepsItsStartingOffsetWhateverTheLeaderDoes) {
  engine::GameObject* leader = Make("Leader", Vec3(1, 0, 0));
  auto* follower = MakeWith<FollowMovement>("Follower", Vec3(3, 2, -1));
  follower->movement = &leader->transform();
  Step();
  // (3, 2, -1) minus the leader's (1, 0, 0).
  ExpectNear(follower->originalOffset, Vec3(2, 2, -1));

  leader->transform().SetPosition(Vec3(-5, 4, 10));
  leader->transform().SetEulerAngles(Vec3(0, 90, 0));
  // The follower's own moves are undone too: only the offset counts.
  follower->transform().SetPosition(Vec3(100, 100, 100));
  Step();
  // The leader's new place plus the old offset: (-5, 4, 10) + (2, 2, -1). The leader's quarter
  // turn must not swing the offset round.
  ExpectNear(follower->transform().position(), Vec3(-3, 6, 9));
}

TEST_F(SmallMoversTest, FollowRotationCopiesTheLeadersWorldRotation) {
  engine::GameObject* leader = Make("Leader");
  auto* follower = MakeWith<FollowRotation>("Follower", Vec3(4, 0, 0));
  follower->leader = &leader->transform();
  leader->transform().SetEulerAngles(Vec3(10, 45, 0));
  Step();
  ExpectNear(follower->transform().eulerAngles(), leader->transform().eulerAngles());
  ExpectNear(follower->transform().position(), Vec3(4, 0, 0));

  // A leader that is gone leaves the follower where it is.
  world().Destroy(leader);
  Step();
  ExpectNear(follower->transform().eulerAngles(), Vec3(10, 45, 0));
}

TEST_F(SmallMoversTest, FlyCamVisitsTheActiveWaypointsAndWrapsToTheFirst) {
  engine::GameObject* holder = Make("Route", Vec3(0, 0, 0));
  const Vec3 points[] = {{0, 0, 60}, {60, 0, 60}, {60, 0, 0}};
  for (Vec3 p : points) {
    engine::GameObject* wp = Make("Point", p);
    wp->transform().SetParent(&holder->transform());
  }
  // If inactive children were taken in, the route would count five points and lead the camera far
  // away.
  engine::GameObject* off = Make("Off", Vec3(-500, 0, -500));
  off->SetActive(false);
  off->transform().SetParent(&holder->transform());
  holder->AddComponent<WaypointCam>();
  ASSERT_EQ(WaypointCam::waypoints().size(), 4u);  // the holder and its three active children

  auto* cam = MakeWith<FlyCam>("Cam", Vec3(0, 0, 5));
  cam->rotateSpeed = 4.0f;
  std::vector<int> visited;
  // The limit of 1200 steps makes a stuck camera fail the comparison below instead of looping
  // forever.
  for (int i = 0; i < 30 * 40 && visited.size() < 6; ++i) {
    const int before = cam->currentWaypoint;
    Step();
    if (cam->currentWaypoint != before) visited.push_back(cam->currentWaypoint);
  }
  // The camera starts on index 0, the holder itself, so the first change seen is to 1, and after
  // index 3 it wraps to 0.
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0, 1, 2}));
  // It never went near the inactive child.
  EXPECT_GT(engine::Distance(cam->transform().position(), Vec3(-500, 0, -500)), 300.0f);
}

TEST_F(SmallMoversTest, FlyCamWithoutWaypointsStaysPut) {
  auto* cam = MakeWith<FlyCam>("Cam", Vec3(1, 2, 3));
  Step(5);
  ExpectNear(cam->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(cam->currentWaypoint, 0);
}

TEST_F(SmallMoversTest, RootMotionModifyMovesAlongWorldZByRunspeedInsteadOfTheClip) {
  // The clip pushes along x at 5 a second, so any root motion let through would show up as a wrong
  // position.
  Write("animators/Runner.json", R"({
    "parameters": [{"name": "Runspeed", "type": "float", "default": 3}],
    "layers": [{"name": "Base", "states": [{"name": "Run",
      "clip": {"length": 1.0, "loop": true, "rootMotion": {"velocity": [5, 0, 0]}}}]}]
  })");
  engine::GameObject* go = Make("Runner", Vec3(1, 0, 0));
  go->transform().SetEulerAngles(Vec3(0, 90, 0));  // facing x: the move stays on world z
  auto* a = go->AddComponent<engine::Animator>();
  a->SetController("Runner");
  // Left on, so the test shows that the motion is replaced, not merely switched off.
  a->applyRootMotion = true;
  auto* m = go->AddComponent<RootMotionModify>();
  m->movementModifier = 2.0f;
  Step(4, 0.25f);
  ExpectNear(go->transform().position(), Vec3(1, 0, 6));  // 3 * 2 * 1 s
  ExpectNear(go->transform().eulerAngles(), Vec3(0, 90, 0));
}

}  // namespace
}  // namespace vorlane
