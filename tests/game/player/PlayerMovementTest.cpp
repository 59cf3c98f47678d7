#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/pool/SpawnPool.h"
#include "game/core/Settings.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

using PlayerMovementTest = testing::PlayerFixture;

TEST_F(PlayerMovementTest, AFullStickRunsUpToRunSpeedAndTurnsToFaceIt) {
  PlacePlayer(engine::Vec3(0.0f), engine::Euler(0.0f, 90.0f, 0.0f));  // facing east
  ASSERT_GT(motion().runSpeed, motion().sneakSpeed);
  HoldStick({0.0f, 1.0f});  // north
  Step(3);
  EXPECT_EQ(motion().movement(), PlayerMotion::MovementTypes::Running);
  const float early = GroundSpeed();
  RunFor(2.0f);
  EXPECT_GT(GroundSpeed(), early);
  EXPECT_NEAR(GroundSpeed(), motion().runSpeed, 0.05f * motion().runSpeed);
  EXPECT_NEAR(motion().speed(), motion().runSpeed, 0.05f * motion().runSpeed);
  EXPECT_GT(player().forward().z, 0.99f);
  EXPECT_GT(player().position().z, 2.0f);
  EXPECT_NEAR(player().position().x, 0.0f, 0.1f);
}

TEST_F(PlayerMovementTest, AHalfStickSneaksAtTheWalkingSpeedForItsTilt) {
  HoldStick({0.0f, 0.5f});
  RunFor(2.0f);
  EXPECT_EQ(motion().movement(), PlayerMotion::MovementTypes::Sneaking);
  // The speed for the tilt, times the stick vector as it is (not of unit length).
  const float expected =
      (motion().MinSpeedAllowed + (motion().sneakSpeed - motion().MinSpeedAllowed) * 0.5f) * 0.5f;
  EXPECT_NEAR(GroundSpeed(), expected, 0.02f);
  EXPECT_LT(GroundSpeed(), motion().runSpeed);
}

TEST_F(PlayerMovementTest, StickThresholdsDecideTheMovementType) {
  struct Case {
    float tilt;
    PlayerMotion::MovementTypes type;
  };
  const Case cases[] = {
      {Settings::MOVE_INPUT_THRESHOLD * 0.5f, PlayerMotion::MovementTypes::Standing},
      {Settings::MOVE_INPUT_THRESHOLD, PlayerMotion::MovementTypes::Sneaking},
      {Settings::WALK_INPUT_THRESHOLD - 0.01f, PlayerMotion::MovementTypes::Sneaking},
      {Settings::WALK_INPUT_THRESHOLD, PlayerMotion::MovementTypes::Running},
  };
  for (const Case& c : cases) {
    HoldStick({c.tilt, 0.0f});
    Step(2);
    EXPECT_EQ(motion().movement(), c.type) << "tilt " << c.tilt;
  }
}

TEST_F(PlayerMovementTest, ReleasingTheStickStopsThePlayer) {
  HoldStick({1.0f, 0.0f});
  RunFor(1.5f);
  ASSERT_GT(GroundSpeed(), 1.0f);
  ReleaseStick();
  Step(2);
  EXPECT_EQ(motion().movement(), PlayerMotion::MovementTypes::Standing);
  EXPECT_LT(GroundSpeed(), 0.05f);
  const engine::Vec3 stopped = player().position();
  RunFor(0.5f);
  EXPECT_LT(glm::distance(player().position(), stopped), 0.05f);
}

// A lead-in or a window takes the controls while the stick is still held: the player stops
// where it is instead of running on in its last direction, and moves again when they return.
TEST_F(PlayerMovementTest, TheControlsGoingOffStopsARunningPlayer) {
  HoldStick({1.0f, 0.0f});
  RunFor(1.5f);
  ASSERT_GT(GroundSpeed(), 1.0f);
  ui().EnableSticks(false);
  RunFor(0.5f);
  EXPECT_EQ(motion().movement(), PlayerMotion::MovementTypes::Standing);
  const engine::Vec3 stopped = player().position();
  RunFor(1.0f);
  EXPECT_LT(glm::distance(player().position(), stopped), 0.05f);
  ui().EnableSticks(true);
  RunFor(1.0f);
  EXPECT_GT(GroundSpeed(), 1.0f);
}

// A pump shotgun's rechamber takes the arms off the gun until its clip's end: the clip plays
// on the sample's shooting layer, and its end gives them back, so the next shell can be fired.
TEST_F(PlayerMovementTest, TheRechamberClipGivesTheArmsBackAtItsEnd) {
  engine::Animator& anim = *player().gameObject().GetComponent<engine::Animator>();
  motion().ikDeactivate = true;
  anim.SetBool("Rechamber", true);
  RunFor(0.2f);
  EXPECT_TRUE(motion().deactivate());
  RunFor(1.5f);
  EXPECT_FALSE(anim.GetBool("Rechamber"));  // the clip's first event took the request
  EXPECT_FALSE(motion().deactivate());
}

TEST_F(PlayerMovementTest, TheMeasuredSpeedHasNoSpikeAfterAWarp) {
  HoldStick({0.0f, 1.0f});
  RunFor(1.0f);
  motion().Warp(engine::Vec3(30.0f, 0.0f, -20.0f), engine::kIdentity);
  float highest = 0.0f;
  for (int i = 0; i < 10; ++i) {
    Step();
    highest = std::max(highest, motion().speed());
    EXPECT_LT(motion().GetSpeedRatio(), 1.5f);
    EXPECT_LT(glm::length(PlayerManager::FuturePosition(1.0f) - player().position()), 5.0f);
  }
  EXPECT_LT(highest, motion().runSpeed * 1.1f);
}

TEST_F(PlayerMovementTest, PlacingThePlayerAgainInTheAreaMovesItWithoutASpike) {
  PlacePlayer(engine::Vec3(-40.0f, 0.0f, 35.0f), engine::kIdentity);
  EXPECT_EQ(Manager::SharedSpawnPool()->CountAll(), 1);
  Step();
  EXPECT_LT(motion().speed(), 1.0f);
  EXPECT_NEAR(player().position().x, -40.0f, 0.01f);
}

TEST_F(PlayerMovementTest, WithoutInputThePlayerTurnsToItsTargetAndStands) {
  motion().SetFacingDirection(player().position() + engine::Vec3(-5.0f, 0.0f, 0.0f));
  EXPECT_FALSE(motion().allowInput);
  HoldStick({0.0f, 1.0f});  // ignored while an action holds the player
  RunFor(1.5f);
  EXPECT_LT(player().forward().x, -0.99f);
  EXPECT_LT(glm::length(player().position()), 0.05f);
}

TEST_F(PlayerMovementTest, TheTopSpeedFollowsAnEllipseOfForwardSidewaysAndBackSpeeds) {
  PlayerMotion& m = motion();
  m.runSpeed = 2.0f;
  m.maxBackwardsSpeed = 0.8f;
  m.maxSidewaysSpeed = 1.0f;
  EXPECT_NEAR(m.GetMaxRunSpeed({1, 0, 0}), 1.0f, 1e-4f);
  EXPECT_NEAR(m.GetMaxRunSpeed({0, 0, 1}), 2.0f, 1e-4f);
  EXPECT_NEAR(m.GetMaxRunSpeed({0, 0, -1}), 0.8f, 1e-4f);
  EXPECT_NEAR(m.GetMaxRunSpeed(glm::normalize(engine::Vec3(1, 0, 1))), 1.265f, 1e-3f);
}

}  // namespace
}  // namespace vorlane
