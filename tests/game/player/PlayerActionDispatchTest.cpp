/*
 * Checks what one dispatched player action sets off: an animator flag, a noise, a report to the
 * objectives and a hold on input. Some actions report as soon as they are dispatched, while an
 * inspection reports when EndPlayerAction is called for its window. Input comes back through the
 * clip's events, the closing window or the passing of time, depending on the action. The last
 * tests cover the saved spawn point and game phase.
 */
#include "engine/anim/Animator.h"
#include "game/core/ObjectiveManager.h"
#include "game/enemies/SoundField.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

class PlayerActionDispatchTest : public testing::PlayerFixture {
 protected:
  engine::Animator& anim() { return *player().gameObject().GetComponent<engine::Animator>(); }
  SoundField& noise() { return *motion().soundField; }
  // Reports add up over a test, so the size tells whether a step reported anything and the last
  // entry tells what.
  const std::vector<ObjectiveManager::ActionCheck>& checks() {
    return PlayerManager::objectives()->actionChecks();
  }
  // The player starts out facing +z, so this point along +x lies to the side and a turn towards it
  // can be measured.
  engine::Vec3 Ahead() { return player().position() + engine::Vec3(3.0f, 1.0f, 0.0f); }
};

TEST_F(PlayerActionDispatchTest, ADoorPlaysItsClipMakesItsNoiseAndReportsOpenAtOnce) {
  PlayerManager::DispatchPlayerAction(PlayerAction::OpenDoorSwipe, "Door1", Ahead());
  EXPECT_TRUE(anim().GetBool("OpeningSwipe"));
  // The action is translated on the way out: a swiped door sounds like one opened outwards and
  // reaches the objectives as plain Open.
  EXPECT_EQ(noise().lastEvent(), PlayerAction::OpenDoorOut);
  ASSERT_EQ(checks().size(), 1u);
  EXPECT_EQ(checks()[0].action, PlayerAction::Open);
  EXPECT_EQ(checks()[0].targetId, "Door1");
  EXPECT_FALSE(motion().allowInput);
  EXPECT_TRUE(Logged("$N DISPATCHED PLAYER ACTION: OpenDoorSwipe id: Door1"));

  // The clip's events clear the flag and give input back; the player has turned to the door.
  RunFor(2.0f);
  EXPECT_FALSE(anim().GetBool("OpeningSwipe"));
  EXPECT_TRUE(motion().allowInput);
  // A forward x above 0.98 means the player faces within about 11 degrees of +x, after starting at
  // right angles to it.
  EXPECT_GT(player().forward().x, 0.98f);
  // The end of the clip must not report the door a second time.
  EXPECT_EQ(checks().size(), 1u);
}

TEST_F(PlayerActionDispatchTest, EachActionSetsItsFlagAndNoise) {
  // A null flag marks an action that sets no animator flag to check. Flag and noise are listed
  // separately because they do not follow from each other: Enter shares its flag with OpenDoorIn
  // but has its own noise.
  struct Case {
    PlayerAction action;
    const char* flag;
    PlayerAction noise;
  };
  const Case cases[] = {
      {PlayerAction::LootLow, "LootingLow", PlayerAction::LootLow},
      {PlayerAction::RestoreHealth, "LootingMid", PlayerAction::LootMid},
      {PlayerAction::Press, "Pushing", PlayerAction::Press},
      {PlayerAction::OpenDoorIn, "OpeningIn", PlayerAction::OpenDoorIn},
      {PlayerAction::KickOpenDoor, "Kicking", PlayerAction::KickOpenDoor},
      {PlayerAction::Enter, "OpeningIn", PlayerAction::Enter},
      {PlayerAction::TryLock, nullptr, PlayerAction::Inspect},
  };
  for (const Case& c : cases) {
    PlayerManager::DispatchPlayerAction(c.action, "X", Ahead());
    if (c.flag) {
      EXPECT_TRUE(anim().GetBool(c.flag)) << engine::EnumToString(c.action);
    }
    // No two cases expect the same noise, so the event left by an earlier case cannot satisfy a
    // later one.
    EXPECT_EQ(noise().lastEvent(), c.noise) << engine::EnumToString(c.action);
    // Gives the clip time to end before the next dispatch, so that each case starts with input
    // free.
    RunFor(2.0f);
    EXPECT_TRUE(motion().allowInput) << engine::EnumToString(c.action);
  }
}

TEST_F(PlayerActionDispatchTest, SpeakAndActivateReportAtOnceActivateAgainOnWindowClose) {
  // Past the first objective, whose end has the player take the vendor's gun.
  PlayerManager::objectives()->objIndex = 2;
  PlayerManager::DispatchPlayerAction(PlayerAction::Speak, "A1Vendor", Ahead());
  ASSERT_EQ(checks().size(), 1u);
  EXPECT_EQ(checks()[0].action, PlayerAction::Speak);

  // The last argument is false here, so the player is not frozen and no clip has to give input
  // back.
  PlayerManager::DispatchPlayerAction(PlayerAction::Activate, "Lever", Ahead(), false);
  ASSERT_EQ(checks().size(), 2u);
  EXPECT_EQ(checks()[1].action, PlayerAction::Activate);
  EXPECT_TRUE(motion().allowInput);  // a button receiver turns nothing

  // The window closes as an Inspect although the action under way is Activate. The close is
  // accepted for it, and the report carries Activate, not Inspect.
  PlayerManager::EndPlayerAction(PlayerAction::Inspect);
  ASSERT_EQ(checks().size(), 3u);
  EXPECT_EQ(checks()[2].action, PlayerAction::Activate);
  EXPECT_EQ(PlayerManager::currentPlayerAction(), PlayerAction::None);
}

TEST_F(PlayerActionDispatchTest, AnInspectionReachesTheObjectivesOnlyWhenItsWindowCloses) {
  PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, "A1PoliceTape", Ahead());
  EXPECT_TRUE(checks().empty());
  EXPECT_EQ(noise().lastEvent(), PlayerAction::Inspect);
  EXPECT_FALSE(motion().allowInput);
  // A few frames pass with the window still open, to show that time alone does not bring the
  // report.
  Step(5);
  EXPECT_TRUE(checks().empty());

  PlayerManager::EndPlayerAction(PlayerAction::Inspect);
  ASSERT_EQ(checks().size(), 1u);
  EXPECT_EQ(checks()[0].action, PlayerAction::Inspect);
  // The id given at dispatch has to be kept until the window closes, since EndPlayerAction is
  // passed only the action.
  EXPECT_EQ(checks()[0].targetId, "A1PoliceTape");
  EXPECT_TRUE(motion().allowInput);
  EXPECT_EQ(PlayerManager::currentPlayerAction(), PlayerAction::None);
}

TEST_F(PlayerActionDispatchTest, AnInspectionWithoutAWindowStillGivesInputBack) {
  PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, "Shelf", Ahead());
  ASSERT_FALSE(motion().allowInput);
  // EndPlayerAction is not called, so only the passing of time can free the player. Input returns,
  // but the objectives hear nothing because no window closed.
  RunFor(2.0f);
  EXPECT_TRUE(motion().allowInput);
  EXPECT_TRUE(checks().empty());
}

TEST_F(PlayerActionDispatchTest, AWindowClosingDuringADoorNeitherReportsNorFreesThePlayer) {
  PlayerManager::DispatchPlayerAction(PlayerAction::OpenDoorIn, "Door2", Ahead());
  ASSERT_EQ(checks().size(), 1u);
  // Unlike Activate, a door under way does not accept an Inspect close. Accepting it would free
  // the player in the middle of the clip and clear the current action.
  PlayerManager::EndPlayerAction(PlayerAction::Inspect);
  EXPECT_EQ(checks().size(), 1u);
  EXPECT_FALSE(motion().allowInput);
  EXPECT_EQ(PlayerManager::currentPlayerAction(), PlayerAction::OpenDoorIn);
}

TEST_F(PlayerActionDispatchTest, AKickWithoutFreezingReportsOpenButPlaysNothing) {
  // Without freezing, the report is the only effect expected here: the flag stays clear and input
  // stays free.
  PlayerManager::DispatchPlayerAction(PlayerAction::KickOpenDoor, "A1HardwareDoor", Ahead(), false);
  EXPECT_FALSE(anim().GetBool("Kicking"));
  EXPECT_TRUE(motion().allowInput);
  ASSERT_EQ(checks().size(), 1u);
  EXPECT_EQ(checks()[0].action, PlayerAction::Open);
}

TEST_F(PlayerActionDispatchTest, SpawnPointUpdatesAndPhasesOnlyMoveForward) {
  const int index = hub().record.spawnPointIndex;
  // The index already stored is refused and the next one accepted. The return value tells the
  // caller whether the record changed.
  EXPECT_FALSE(PlayerManager::UpdateSpawnPoint(index));
  EXPECT_TRUE(PlayerManager::UpdateSpawnPoint(index + 1));
  EXPECT_EQ(hub().record.spawnPointIndex, index + 1);
  // The phase is written straight to the record to give a known start: dispatching 3 again leaves
  // it at 3, and 4 moves it on.
  hub().record.gamePhase = 3;
  PlayerManager::DispatchNewGamePhase(3);
  EXPECT_EQ(hub().record.gamePhase, 3);
  PlayerManager::DispatchNewGamePhase(4);
  EXPECT_EQ(hub().record.gamePhase, 4);
}

TEST_F(PlayerActionDispatchTest, RespawningAtAMissingSpawnPointKeepsPlayGoing) {
  // An index with no spawn point behind it. The respawn has to end with the loading screen down,
  // or the player would be left looking at it.
  hub().record.spawnPointIndex = 99;
  PlayerManager::RespawnAtCurrentCheckpoint();
  EXPECT_FALSE(ui().loadingScreenVisible());
  EXPECT_TRUE(Logged("No spawn point 99"));
}

}  // namespace
}  // namespace vorlane
