/*
 * Follows a rise of the game phase through what it sets off: rain, the lead-in screen with its
 * sound and callbacks, the area's enemies, and the restart after the final phase. The tests raise
 * the phase through PlayerManager::DispatchNewGamePhase, let time run, and read the log, the
 * interface and the record. The last test, on a fixture of its own, checks which save slot a
 * respawn loads. Order matters throughout, since a dispatch counts only when it raises the phase
 * and a callback waits only while a lead-in is under way.
 */
#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

class GamePhaseTest : public testing::ObjectiveFixture {
 protected:
  ManagerState& state() { return world().System<ManagerState>(); }
  PlayerData& record() { return hub().record; }
  // The game clock runs on real time: frames of a thirtieth of a second.
  void Wait(float seconds) { RunFor(seconds); }
};

TEST_F(GamePhaseTest, RainFollowsThePhase) {
  engine::GameObject* weather = Make("_Weather");
  engine::GameObject* rain = Make("Rain");
  rain->transform().SetParent(&weather->transform());
  state().weather = weather;
  state().rain = rain;
  struct Case {
    int phase;
    bool raining;
  };
  // The sample's rain phases are the defaults, 4 up to 7.
  const Case cases[] = {{2, false}, {3, false}, {4, true}, {6, true}, {7, false}, {8, false}};
  for (const Case& c : cases) {
    PlayerManager::DispatchNewGamePhase(c.phase);
    EXPECT_EQ(rain->activeSelf(), c.raining) << "phase " << c.phase;
    EXPECT_TRUE(Logged("CHANGE GAME PHASE: " + std::to_string(c.phase)));
  }
  // Only a rise counts.
  const int changes = world().log().Count("CHANGE GAME PHASE: ");
  // The record stands at 8 after the table, so 5 is a step back: nothing is logged and the phase
  // stays.
  PlayerManager::DispatchNewGamePhase(5);
  EXPECT_EQ(world().log().Count("CHANGE GAME PHASE: "), changes);
  EXPECT_EQ(record().gamePhase, 8);
}

TEST_F(GamePhaseTest, ALeadInTakesTheControlsAndGivesThemBack) {
  ui().gameplayEnabled = true;
  ui().EnableGUI(true);
  PlayerManager::DispatchNewGamePhase(2);
  EXPECT_TRUE(Logged("PHASE LEAD IN LENGTH: 1"));
  EXPECT_TRUE(ui().playingIntro);
  EXPECT_FALSE(ui().guiEnabled());
  // The lead-in starts about six seconds after the dispatch: not yet at 5.9, but by 6.1. The
  // controls are taken at once, though, before any of it is shown.
  Wait(5.9f);
  EXPECT_FALSE(Logged("START PHASE LEAD IN"));
  Wait(0.2f);
  EXPECT_TRUE(Logged("START PHASE LEAD IN"));
  Wait(30.0f);
  EXPECT_TRUE(Logged("END PHASE LEAD IN"));
  EXPECT_FALSE(ui().playingIntro);
  EXPECT_TRUE(ui().guiEnabled());
  EXPECT_TRUE(ui().sticksEnabled());
}

TEST_F(GamePhaseTest, ALeadInWhoseFirstLineIsEmptyStillGivesTheControlsBack) {
  // Lead-ins are indexed by phase minus one, so entry 1 belongs to phase 2. An empty first line
  // means that nothing of the lead-in is shown, not even the second line.
  Manager::instance()->phaseLeadIns[1].leadIn = {"", "never shown"};
  ui().gameplayEnabled = true;
  ui().EnableGUI(true);
  bool continued = false;
  PlayerManager::DispatchNewGamePhase(2);
  // Registered after the dispatch, because with no lead-in coming the callback would run on the
  // spot and prove nothing.
  Manager::SetEndPhaseScreenCallback([&continued] { continued = true; });
  ASSERT_TRUE(ui().playingIntro);
  Wait(6.1f);
  EXPECT_FALSE(Logged("START PHASE LEAD IN"));
  EXPECT_FALSE(ui().playingIntro);
  EXPECT_TRUE(ui().guiEnabled());
  EXPECT_TRUE(ui().sticksEnabled());
  // What waited for the lead-in's end goes on all the same.
  Wait(0.6f);
  EXPECT_TRUE(continued);
}

TEST_F(GamePhaseTest, WhatWaitsForALeadInRunsOnceAndAtOnceWithoutOne) {
  int runs = 0;
  Manager::SetEndPhaseScreenCallback([&runs] { ++runs; });
  EXPECT_EQ(runs, 1);  // no lead-in is coming
  PlayerManager::DispatchNewGamePhase(2);
  // This callback is held back while the lead-in of phase 2 runs, so the count stays at 1 until
  // the wait is over. It is dropped after running, which is why the lead-in of phase 3 leaves the
  // count at 2.
  Manager::SetEndPhaseScreenCallback([&runs] { ++runs; });
  EXPECT_EQ(runs, 1);
  Wait(30.0f);
  EXPECT_EQ(runs, 2);
  // A later lead-in doesn't run it again.
  PlayerManager::DispatchNewGamePhase(3);
  Wait(30.0f);
  EXPECT_EQ(runs, 2);
}

TEST_F(GamePhaseTest, TheIntroSoundIsThatOfThePhaseCurrentWhenItPlays) {
  Manager& m = *Manager::instance();
  // The log is searched for these names, so each phase gets one of its own to show whose sound was
  // tried.
  m.phaseLeadIns[1].introSound = "SndNoSuchPhaseTwo";
  m.phaseLeadIns[2].introSound = "SndNoSuchPhaseThree";
  PlayerManager::DispatchNewGamePhase(2);
  Wait(3.0f);
  // Phase 3 begins before the first sound is due. That sound looks up the phase when it plays, not
  // when it was scheduled, so it takes the name of phase 3 as well.
  PlayerManager::DispatchNewGamePhase(3);
  Wait(4.1f);
  // Both sounds are due by now; each took the phase of its moment, phase 3.
  EXPECT_FALSE(Logged("SndNoSuchPhaseTwo"));
  EXPECT_TRUE(Logged("SndNoSuchPhaseThree"));
}

TEST_F(GamePhaseTest, APhaseRaisedThroughADoorLeavesTheOldAreasEnemiesAlone) {
  state().currentAreaName = "Area1";
  // The flag holds for one raise only: the dispatch skips the enemies and sets it back to true, so
  // the raise to phase 3 restores them again.
  Manager::SetUpdateEnemiesWithPhaseChange(false);
  PlayerManager::DispatchNewGamePhase(2);
  EXPECT_FALSE(Logged("Enemy area auto-save exists"));
  EXPECT_TRUE(Manager::UpdateEnemiesWithPhaseChange());
  // Any other raise restores the area's enemies of the new phase.
  PlayerManager::DispatchNewGamePhase(3);
  EXPECT_TRUE(Logged("Enemy area auto-save exists"));
}

TEST_F(GamePhaseTest, TheEndOfTheGameRestartsTheRecordAndReturnsToTheTitleHubInMainMenu) {
  // Phase, spawn point and area are all set away from a new game's values, so that the 1, 0 and
  // "Area1" read from the auto slot below can only come from the restart.
  record().gamePhase = 7;
  record().spawnPointIndex = 3;
  record().currentArea = "Sewers";
  Manager::SwitchTo(GameState::Play);
  PlayerManager::DispatchNewGamePhase(Manager::FINAL_GAME_PHASE);
  Wait(40.0f);
  EXPECT_TRUE(Logged("END PHASE LEAD IN"));
  EXPECT_TRUE(Logged("BEAT THE GAME!!! I'M SAVEING PLUS!!!!!!!!!!!!!!!!!!!!"));
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
  EXPECT_TRUE(ui().gameHubVisible());
  EXPECT_FALSE(ui().guiEnabled());
  ASSERT_TRUE(Manager::instance());
  // The next play-through's record is the auto slot.
  std::optional<engine::SaveFile> autoFile =
      engine::SaveFile::Load(world().paths(), Settings::playerDataAutoSaveFile);
  ASSERT_TRUE(autoFile);
  EXPECT_EQ(autoFile->Get<int>("gp").value, 1);
  EXPECT_EQ(autoFile->Get<int>("spi").value, 0);
  EXPECT_EQ(autoFile->Get<std::string>("ca").value, "Area1");
  ASSERT_TRUE(Manager::instance()->autoSaveInfo);
  EXPECT_EQ(Manager::instance()->autoSaveInfo->areaName, "Area1");
}

class DeathReloadTest : public GamePhaseTest {};

// Each slot has its own credits, 111 for the manual and 222 for the auto one, so the credits after
// the respawn tell which was loaded. Equal stamps go to the manual slot. With no auto slot the new
// game's record is loaded, even though a manual one exists.
TEST_F(DeathReloadTest, TheRespawnLoadsTheNewerSlotTheManualOneOnATieElseTheNewGame) {
  struct Case {
    const char* manualStamp;  // null: no such slot
    const char* autoStamp;
    int creditsAfter;
    const char* logged;
  };
  // The new game's credits are read from the shipped record rather than written here, so the last
  // row keeps up with changes to that data.
  const int shipped = [] {
    PlayerData pd;
    return pd.Load(PlayerData::Slot::Default) ? pd.credits : -1;
  }();
  const Case cases[] = {
      {"2026-05-01T10:00:00", "2026-05-01T09:00:00", 111, "$N- On Load Game. Manual"},
      {"2026-05-01T10:00:00", "2026-05-01T10:00:00", 111, "$N- On Load Game. Manual"},
      {"2026-05-01T09:00:00", "2026-05-01T10:00:00", 222, "Loading Area: "},
      {"2026-05-01T09:00:00", nullptr, shipped, "Loading Area: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manualStamp) + " / " + (c.autoStamp ? c.autoStamp : "none"));
    std::error_code ec;
    // Slots left by the row before would take part in the comparison, above all an auto slot in
    // the row that must have none.
    std::filesystem::remove_all(dataDir(), ec);
    std::filesystem::create_directories(dataDir());
    WriteRecord(PlayerData::Slot::Manual, c.manualStamp, 111);
    if (c.autoStamp) WriteRecord(PlayerData::Slot::Auto, c.autoStamp, 222);
    state().currentAreaName = "Area1";
    // Several rows expect the same line, so the captured log is emptied to keep an earlier row's
    // output from satisfying this one.
    log().ClearCaptured();
    PlayerManager::Respawn();
    EXPECT_EQ(record().credits, c.creditsAfter);
    EXPECT_TRUE(Logged(c.logged));
    if (std::string(c.logged) == "$N- On Load Game. Manual") {
      // The manual slot is the working set now.
      std::optional<engine::SaveFile> autoFile =
          engine::SaveFile::Load(world().paths(), Settings::playerDataAutoSaveFile);
      ASSERT_TRUE(autoFile);
      EXPECT_EQ(autoFile->Get<int>("cr").value, 111);
    }
    // Let the load run out before the next case.
    Manager::ReturnToTitle("next case");
    Step();
  }
}

}  // namespace
}  // namespace vorlane
