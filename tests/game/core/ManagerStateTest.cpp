/*
 * Drives the static Manager through its game states and checks the effects on time scale, audio,
 * menu, hub and cameras. SetUp loads the main scene and enters Play, so the fixture's tests start
 * there. Two flags matter beside the state: `paused`, set in both pause states, and `pausing`,
 * raised before a delayed in-game pause. Step and RunFor let the time pass that delayed calls
 * need. SpringLerp is plain arithmetic and is tested without the fixture.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/input/ManualInputSource.h"
#include "game/core/GameClock.h"
#include "game/player/PlayerMotion.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class ManagerStateTest : public testing::ManagerFixture {
 protected:
  void SetUp() override {
    LoadMain();
    Manager::SwitchTo(GameState::Play);
  }
};

// The menu pause silences the music as well as the sound effects; the in-game pause leaves the
// music playing. Returning to Play has to undo both the freeze and the menu's own effects.
TEST_F(ManagerStateTest, PauseMenuFreezesAndLeavesByTheMenuPath) {
  Manager::SwitchTo(GameState::PauseMenu);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(Manager::paused());
  EXPECT_TRUE(ui().pauseMenuVisible());
  EXPECT_TRUE(hub().pausedByMenu());
  EXPECT_TRUE(audio().IsPaused(AudioSourceType::Music));
  EXPECT_TRUE(audio().IsPaused(AudioSourceType::SoundEffect));
  EXPECT_TRUE(cam().retroEffectsEnabled());

  Manager::SwitchTo(GameState::Play);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(Manager::paused());
  EXPECT_FALSE(ui().pauseMenuVisible());
  EXPECT_FALSE(hub().pausedByMenu());
  EXPECT_FALSE(audio().IsPaused(AudioSourceType::Music));
  EXPECT_FALSE(audio().IsPaused(AudioSourceType::Ambience));
  EXPECT_FALSE(cam().retroEffectsEnabled());
  EXPECT_TRUE(Logged("$N- Switch Game State to: Play  Last state: PauseMenu"));
}

TEST_F(ManagerStateTest, InGamePauseFreezesAndResumesByTheInGamePath) {
  Manager::SetPausing(true);
  Manager::SwitchTo(GameState::InGamePause);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(Manager::paused());
  EXPECT_FALSE(ui().pauseMenuVisible());
  EXPECT_TRUE(audio().IsPaused(AudioSourceType::SoundEffect));
  EXPECT_FALSE(audio().IsPaused(AudioSourceType::Music));
  EXPECT_TRUE(cam().retroEffectsEnabled());

  Manager::SwitchTo(GameState::Play);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(Manager::paused());
  EXPECT_FALSE(Manager::pausing());
  EXPECT_FALSE(audio().IsPaused(AudioSourceType::SoundEffect));
  EXPECT_FALSE(cam().retroEffectsEnabled());
}

TEST_F(ManagerStateTest, SwitchingToTheCurrentStateOnlyLogs) {
  // The time scale of 0.5 is a marker: a real entry into Play sets it to 1, so finding 0.5
  // afterwards shows that the switch went no further than its log line.
  world().time().SetTimeScale(0.5f);
  const int settingsLoads = log().Count("SETTINGS:");
  const int switches = log().Count("$N- Switch Game State to: Play  Last state: Play");
  Manager::SwitchTo(GameState::Play);
  EXPECT_EQ(log().Count("$N- Switch Game State to: Play  Last state: Play"), switches + 1);
  EXPECT_EQ(timeScale(), 0.5f);
  EXPECT_EQ(log().Count("SETTINGS:"), settingsLoads);
}

// OnPause picks its direction by the paused flag: unset leads to the pause menu, set leads back to
// Play.
TEST_F(ManagerStateTest, OnPauseTogglesAndIsIgnoredInTheMainMenu) {
  Manager::OnPause();
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
  EXPECT_TRUE(Logged("$N ON PAUSE! ... paused: True"));
  Manager::OnPause();
  EXPECT_EQ(Manager::state(), GameState::Play);

  Manager::SwitchTo(GameState::InGamePause);
  Manager::OnPause();  // paused is set in the in-game pause too
  EXPECT_EQ(Manager::state(), GameState::Play);

  Manager::SwitchTo(GameState::MainMenu);
  Manager::OnPause();
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
}

TEST_F(ManagerStateTest, MarkedStatsResetHappensAtTheNextPlayOnce) {
  Manager::SwitchTo(GameState::PauseMenu);
  // The call only leaves a mark, so the count stays 0 in the menu. Entering Play does the reset
  // and uses up the mark, hence still 1 after another round trip.
  Manager::OnResetPlayer();
  EXPECT_EQ(hub().statResets(), 0);
  Manager::SwitchTo(GameState::Play);
  EXPECT_EQ(hub().statResets(), 1);
  Manager::SwitchTo(GameState::PauseMenu);
  Manager::SwitchTo(GameState::Play);
  EXPECT_EQ(hub().statResets(), 1);
}

TEST_F(ManagerStateTest, DueCallsRunWhileTheTimeScaleIsZero) {
  Manager::SwitchTo(GameState::PauseMenu);
  bool ran = false;
  // The delay runs on time that the zero time scale doesn't stop: 0.4 s is too early for 0.5 s,
  // 0.6 s in total is enough.
  Manager::CallLater([&] { ran = true; }, 0.5f);
  RunFor(0.4f);
  EXPECT_FALSE(ran);
  RunFor(0.2f);
  EXPECT_TRUE(ran);
}

TEST_F(ManagerStateTest, PausingStopsThePhysicsStepWork) {
  // Gives a count above zero first; otherwise equal counts below could also mean that the cameras
  // had not run at all.
  Step();
  const int updates = cam().cameraUpdates();
  EXPECT_GT(updates, 0);
  Manager::SetPausing(true);
  Step(5);
  EXPECT_EQ(cam().cameraUpdates(), updates);
}

TEST_F(ManagerStateTest, InGamePauseOnlyCamerasRunEveryFrame) {
  Manager::SwitchTo(GameState::InGamePause);
  const int updates = cam().cameraUpdates();
  const int ceilings = cam().colliderUpdates();
  Step(3);
  EXPECT_EQ(cam().cameraUpdates(), updates + 3);
  EXPECT_EQ(cam().colliderUpdates(), ceilings);
}

TEST_F(ManagerStateTest, GamepadButtonsWorkOnlyInPlayWhileTheControllerAllowsInput) {
  auto* motion = Make("Player")->AddComponent<PlayerMotion>();
  hub().playerMotion = motion;

  input().Press("Melee");
  Step();
  EXPECT_EQ(ui().meleePresses(), 0);  // input not allowed

  motion->allowInput = true;
  Step();  // the first press goes up again
  input().Press("Melee");
  Step();
  EXPECT_EQ(ui().meleePresses(), 1);

  Step();
  input().Press("Pause");
  Step();
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
  Step();
  // The gamepad button opens the menu from Play but doesn't close it, unlike a second call of
  // Manager::OnPause.
  input().Press("Pause");  // not in Play: ignored
  Step();
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
}

// Opening raises the flag and turns the GUI off at once, but the state follows later: still Play
// after 0.2 s, InGamePause by 0.3 s. Closing switches the state at once and brings the GUI back
// within 0.1 s.
TEST_F(ManagerStateTest, InGamePauseHandshakeSwitchesAfterItsDelay) {
  ui().InGamePaused(true);
  EXPECT_TRUE(Manager::pausing());
  EXPECT_FALSE(ui().guiEnabled());
  RunFor(0.2f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  RunFor(0.1f);
  EXPECT_EQ(Manager::state(), GameState::InGamePause);
  EXPECT_EQ(timeScale(), 0.0f);

  ui().InGamePaused(false);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(Manager::pausing());
  RunFor(0.1f);
  EXPECT_TRUE(ui().guiEnabled());
}

TEST_F(ManagerStateTest, WindowClosedWithinThePauseDelayLeavesTheGameRunning) {
  ui().InGamePaused(true);
  Step();
  ui().InGamePaused(false);
  // Runs well past the pause delay, so a switch still pending from the opening would freeze the
  // game here.
  RunFor(1.0f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(Manager::pausing());
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(ui().guiEnabled());
}

TEST_F(ManagerStateTest, PauseMenuOpenedWithinThePauseDelayKeepsItsOwnPath) {
  ui().InGamePaused(true);
  // The menu overtakes the pending in-game pause. The pausing flag must be down afterwards, so
  // that the next OnPause leaves by the menu path, hiding the menu and resuming the music.
  Manager::OnPause();
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
  EXPECT_FALSE(Manager::pausing());
  Manager::OnPause();
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(ui().pauseMenuVisible());
  EXPECT_FALSE(audio().IsPaused(AudioSourceType::Music));
}

TEST_F(ManagerStateTest, DeathEmptiesTheConfirmAndCancelLists) {
  int handle = Manager::OnConfirmEvent().Add([] {});
  Manager::OnConfirmEvent().Add([] {});
  Manager::OnCancelEvent().Add([] {});
  Manager::OnConfirmEvent().Remove(handle);
  EXPECT_EQ(Manager::OnConfirmEvent().size(), 1);
  Manager::OnDeath();
  EXPECT_TRUE(Manager::OnConfirmEvent().empty());
  EXPECT_TRUE(Manager::OnCancelEvent().empty());
}

// The fraction per millisecond is the strength times 0.001, so strength 1000 covers the whole rest
// in one step, and a time of 0 moves nothing.
TEST(SpringLerpTest, MovesAFractionOfTheRestPerMillisecond) {
  EXPECT_FLOAT_EQ(Manager::SpringLerp(5.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Manager::SpringLerp(1000.0f, 0.004f), 1.0f);
  // 2 ms at strength 100: 0.1, then 0.1 + 0.1 * 0.9.
  EXPECT_NEAR(Manager::SpringLerp(100.0f, 0.002f), 0.19f, 1e-6f);
  // The same fraction between two ends: 10 + (20 - 10) * 0.19 = 11.9.
  EXPECT_NEAR(Manager::SpringLerp(10.0f, 20.0f, 100.0f, 0.002f), 11.9f, 1e-5f);
}

}  // namespace
}  // namespace vorlane
