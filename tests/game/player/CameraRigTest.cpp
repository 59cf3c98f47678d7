/*
 * Drives the camera rig through the player fixture and reads back where its nodes end up. Tests
 * move the player, hold the fire stick, add a wall, or switch on a focus or orbit, then run the
 * simulation so that smoothing can settle before they compare. The rig is read at three places:
 * the root for position, the rotator for pitch, and the scroller for distance along its local z.
 * The fixture has already placed the player at the origin and initialised the camera, so each test
 * starts from a settled rig.
 */
#include <cmath>

#include "engine/base/Quaternion.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

using CameraRigTest = testing::PlayerFixture;

// Local z leaves out where the root stands and how the rotator is tilted. The camera sits behind
// its pivot, so a distance of d reads as -d.
float ScrollerZ(CameraManager& c) {
  return c.rig.scroller->localPosition().z;
}

TEST_F(CameraRigTest, TheRootFollowsThePlayerWithItsSmoothing) {
  CameraManager& c = cam();
  ASSERT_TRUE(c.initialized);
  EXPECT_NEAR(glm::distance(c.camRoot()->position(), player().position()), 0.0f, 1e-3f);
  motion().Warp(engine::Vec3(10.0f, 0.0f, 0.0f), engine::kIdentity);
  Step();
  // Measured after a single step, while the root is still catching up. The two bounds rule out
  // both a root that jumps the 10 m at once and one that does not move.
  const float gap = glm::distance(c.camRoot()->position(), player().position());
  // Each physics step closes dt x Location of the gap, so the root trails the player.
  EXPECT_GT(gap, 1.0f);
  EXPECT_LT(gap, 9.0f);
  RunFor(1.0f);
  EXPECT_LT(glm::distance(c.camRoot()->position(), player().position()), 0.05f);
  EXPECT_NEAR(ScrollerZ(c), -c.main.preferredDistance, 0.05f);
}

// A finished game sets its player aside and the next play-through spawns another: the rig
// follows the new one, not the one left standing where the last game ended.
TEST_F(CameraRigTest, ANewPlayerAfterTheOldOneIsSetAsideIsTheOneFollowed) {
  // Kept only to compare addresses later. player() asks PlayerManager on every call, so after the
  // respawn it gives the new transform.
  engine::Transform* old = &player();
  old->gameObject().SetActive(false);
  PlacePlayer(engine::Vec3(10.0f, 0.0f, 4.0f), engine::kIdentity);
  ASSERT_NE(&player(), old) << "the set-aside player was used again";
  // The old player was left at the origin, about 10.8 m from (10, 0, 4), so a rig still tied to it
  // could not come within 0.05 of the new one.
  RunFor(1.0f);
  EXPECT_LT(glm::distance(cam().camRoot()->position(), player().position()), 0.05f);
  // A second move shows that the root keeps tracking the new player and was not merely placed
  // there once by the camera's Init.
  motion().Warp(engine::Vec3(14.0f, 0.0f, 4.0f), engine::kIdentity);
  RunFor(1.0f);
  EXPECT_LT(glm::distance(cam().camRoot()->position(), player().position()), 0.05f);
}

TEST_F(CameraRigTest, AimingAZoomingGunPullsTheCameraBackAndReleasingReturnsIt) {
  CameraManager& c = cam();
  c.SetAimDistance(10.0f, 1.46f, 0.0f);
  input().SetStick("fireStick", {0.0f, 1.0f});
  RunFor(4.0f);
  ASSERT_TRUE(motion().aim());
  // The expected factor is smaller than the 1.46 passed in: 1.276 is 1 + 0.6 × 0.46. Changing the
  // zoom passed above means working this number out again.
  EXPECT_NEAR(ScrollerZ(c), -1.276f * c.main.preferredDistance, 0.05f);
  input().ReleaseStick("fireStick");
  RunFor(4.0f);
  EXPECT_FALSE(motion().aim());
  EXPECT_NEAR(ScrollerZ(c), -c.main.preferredDistance, 0.05f);
}

TEST_F(CameraRigTest, WithAPistolAimingChangesNothing) {
  CameraManager& c = cam();
  // A factor of 1 leaves nothing to add to the preferred distance, so holding the stick must leave
  // the scroller where it rests.
  c.SetAimDistance(10.0f, 1.0f, 0.0f);
  input().SetStick("fireStick", {0.0f, 1.0f});
  RunFor(2.0f);
  EXPECT_NEAR(ScrollerZ(c), -c.main.preferredDistance, 0.01f);
}

TEST_F(CameraRigTest, AWallBehindThePlayerTiltsTheCameraUpToAtMost85) {
  CameraManager& c = cam();
  const float resting = c.main.eulerAngles.x;
  // The player faces +z, so this wall stands between the player and the camera, its near face at z
  // -0.85. It is put on the Walls layer in place of the helper's default Ground.
  Floor(engine::Vec3(0.0f, 1.5f, -1.0f), engine::Vec3(10.0f, 3.0f, 0.3f), "Walls");
  RunFor(1.0f);
  EXPECT_TRUE(c.wallHit());
  // The target is compared with the resting pitch to show a real tilt, then with the 85 degree
  // cap. The rotator is checked separately because it is the node that has to reach the target.
  EXPECT_GT(c.targetEulerX(), resting + 5.0f);
  EXPECT_LE(c.targetEulerX(), 85.0f);
  EXPECT_NEAR(c.rig.rotator->localEulerAngles().x, c.targetEulerX(), 1.0f);
}

TEST_F(CameraRigTest, AWallLevelWithALevelCameraLeavesThePitchFinite) {
  CameraManager& c = cam();
  c.main.eulerAngles = engine::Vec3(0.0f);
  // The fixture ran Init with the old angles, so it is run again after the pitch is set to zero.
  c.Init(true);
  // A long wall beside the player: its nearest point has the rotator's depth and height.
  Floor(engine::Vec3(0.85f, 1.0f, 0.0f), engine::Vec3(1.0f, 4.0f, 20.0f), "Walls");
  RunFor(1.0f);
  // Asserted first, so that the finite checks below speak for the pitch worked out from a wall and
  // not for an undisturbed camera.
  ASSERT_TRUE(c.wallHit());
  EXPECT_TRUE(std::isfinite(c.targetEulerX()));
  EXPECT_TRUE(std::isfinite(c.rig.rotator->localEulerAngles().x));
  EXPECT_TRUE(std::isfinite(c.rig.camera->position().y));
}

TEST_F(CameraRigTest, AFocusFliesInOnceSettledAndInputReturnsAfterItLetsGo) {
  CameraManager& c = cam();
  engine::GameObject* point = Make("FocalPoint", engine::Vec3(0.0f, 1.0f, 4.0f));
  FocusParameters focus;
  focus.focalPoint = &point->transform();
  focus.distance = -3.0f;
  int focusedIn = 0;
  int focusedOut = 0;
  // Counters are used instead of flags so that a callback fired twice is caught as well as one not
  // fired.
  c.ActivateFocus(focus, [&] { ++focusedIn; }, [&] { ++focusedOut; });
  EXPECT_FALSE(c.allowInput());
  RunFor(4.0f);
  EXPECT_EQ(focusedIn, 1);
  EXPECT_NEAR(ScrollerZ(c), -3.0f, 0.05f);
  // The default offset, since the focus gave none; the height is relative to the player.
  const engine::Vec3 expected = player().position() + (point->transform().position() -
                                                       player().position()) +
                                engine::Vec3(0.0f, 0.0f, -3.0f) + c.defaultFocusOffsetDirection;
  // The player terms cancel in the sum: the point at (0, 1, 4) drawn back 3 along z gives (0, 1,
  // 1), plus the default offset.
  EXPECT_LT(glm::distance(c.camRoot()->position(), expected), 0.2f);
  const engine::Vec3 look = c.rig.rotator->forward();
  const engine::Vec3 toPoint = glm::normalize(point->transform().position() - c.rig.rotator->position());
  // A dot product above 0.99 allows about 8 degrees between the view and the line to the point.
  EXPECT_GT(glm::dot(look, toPoint), 0.99f);

  c.DeactivateFocus();
  // Letting go only starts the flight back. Input stays held until the rig has returned, which is
  // when the second callback is counted.
  EXPECT_FALSE(c.allowInput());
  RunFor(4.0f);
  EXPECT_EQ(focusedOut, 1);
  // Settling back on the player must not count as a second arrival at the focus.
  EXPECT_EQ(focusedIn, 1);
  EXPECT_TRUE(c.allowInput());
  EXPECT_NEAR(ScrollerZ(c), -c.main.preferredDistance, 0.1f);
  EXPECT_LT(glm::distance(c.camRoot()->position(), player().position()), 0.1f);
}

TEST_F(CameraRigTest, OrbitOverridesFocusAndSwingsUpOverThePlayer) {
  CameraManager& c = cam();
  FocusParameters focus;
  focus.focalPoint = &Make("P", engine::Vec3(0.0f, 0.0f, 3.0f))->transform();
  c.ActivateFocus(focus);
  // The focus is left active on purpose: the angle and distance below must come from the orbit
  // settings even so.
  c.SetOrbitMode(true);
  RunFor(4.5f);
  EXPECT_NEAR(c.rig.rotator->localEulerAngles().x, c.orbitProperties.Angle, 1.0f);
  EXPECT_NEAR(ScrollerZ(c), -c.orbitProperties.Distance, 0.05f);
  c.Reset();
  EXPECT_FALSE(c.orbitMode());
  // Reset has to clear the focus underneath as well, or it would take over once the orbit ended.
  EXPECT_FALSE(c.focusMode());
}

TEST_F(CameraRigTest, AngleClampWrapsOnceThenClamps) {
  // 370 loses one turn and becomes 10, -400 gains one and becomes -40. 120 is less than a full
  // turn, so it is not wrapped, only cut to 90.
  EXPECT_FLOAT_EQ(CameraManager::AngleClamp(370.0f, -90.0f, 90.0f), 10.0f);
  EXPECT_FLOAT_EQ(CameraManager::AngleClamp(-400.0f, -90.0f, 90.0f), -40.0f);
  EXPECT_FLOAT_EQ(CameraManager::AngleClamp(120.0f, -90.0f, 90.0f), 90.0f);
}

}  // namespace
}  // namespace vorlane
