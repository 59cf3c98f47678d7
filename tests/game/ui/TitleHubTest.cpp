/*
 * Drives the title hub from its home page to the slot page and on to a new game, a load or a
 * delete. Slot records are written before LoadMain, because the hub reads them as it comes up.
 * Input arrives as taps, controller input or direct calls to UIManager. The results are read from
 * widget states, the confirm window, the save files and the log.
 */
#include <gtest/gtest.h>

#include "engine/addons/DeviceServices.h"
#include "engine/addons/ModalWindow.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

using TitleHubTest = testing::UIFixture;

// Ends in a slash so that a child path can be appended. It is wrapped in std::string at each use
// because two plain C strings can't be joined with +.
constexpr const char* HUB = "Manager/UI/TitleHub/";

// An empty auto slot leaves nothing to overwrite, so no question is asked: the log says "del save:
// False" and loading begins with the same tap.
TEST_F(TitleHubTest, WithoutSavesNewGameStartsAtOnceFromTheSlotScreen) {
  LoadMain();
  EXPECT_TRUE(Active(std::string(HUB) + "Home/PlayButton"));
  EXPECT_FALSE(Active(std::string(HUB) + "PlayGame"));
  Tap(std::string(HUB) + "Home/PlayButton");
  EXPECT_EQ(ui().mainMenuState(), MainMenuState::PlayGame);
  EXPECT_FALSE(Active(std::string(HUB) + "PlayGame/ContinueButton"));
  EXPECT_FALSE(Active(std::string(HUB) + "PlayGame/LoadButton"));

  Tap(std::string(HUB) + "PlayGame/NewGameButton");
  EXPECT_TRUE(Logged("$N- On New Game. del save: False"));
  EXPECT_FALSE(ui().modalWindow->isOpen());
  EXPECT_TRUE(Manager::loading());
  EXPECT_FALSE(ui().gameHubVisible());
}

TEST_F(TitleHubTest, SlotsShowTheirSummaries) {
  // The two times cover both halves of the day: 21:07 becomes 9:07 PM and 09:30 becomes 9:30 AM,
  // with no leading zeros in the month, day or hour.
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T21:07:00");
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:30:00");
  LoadMain();
  EXPECT_TRUE(ui().autoSaveExists);
  EXPECT_TRUE(ui().saveExists);
  // Reads the button's own flag, since the hub is still on its home page and the inactive PlayGame
  // parent would make Active() false.
  EXPECT_TRUE(
      world().FindIncludingInactive(std::string(HUB) + "PlayGame/ContinueButton")->activeSelf());
  EXPECT_EQ(ui().autoSaveGameDescription->text(), "BACK ROOM.");
  // The space after the dash is kept, so the second line begins with it.
  EXPECT_EQ(ui().autoSaveGameActTitle->text(), "Chapter 1 -\n Closing Time");
  EXPECT_EQ(ui().autoSaveDateTime->text(), "5/1/2024 9:07 PM\n<color=red>(Auto-save)");
  EXPECT_EQ(ui().manualSaveDateTime->text(), "5/1/2024 9:30 AM");
  EXPECT_EQ(ui().autoSaveGameBG->spriteName(), "Sprites/back room");
  EXPECT_TRUE(
      Logged("looking for checkpoint image: Sprites/back room - sprite: Sprites/back room"));
}

// There are two lines in either case. Without a dash the first is empty, and only the first dash
// of "A-B-C" counts.
TEST_F(TitleHubTest, ActTitleBreaksAfterTheFirstDashOrInFront) {
  Manager::SaveInfo info;
  info.chapterName = "Prologue";
  EXPECT_EQ(UIManager::SlotActTitle(info), "\nPrologue");
  info.chapterName = "A-B-C";
  EXPECT_EQ(UIManager::SlotActTitle(info), "A-\nB-C");
}

TEST_F(TitleHubTest, WithAnAutoSlotNewGameAsksAndOverwritesOnlyOnYes) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00");
  LoadMain();
  Tap(std::string(HUB) + "Home/PlayButton");
  Tap(std::string(HUB) + "PlayGame/NewGameButton");
  engine::ModalWindow& modal = *ui().modalWindow;
  ASSERT_TRUE(modal.isOpen());
  EXPECT_EQ(modal.header(), "BEGIN NEW GAME");
  // The log line marks the actual start, so its absence shows that nothing has begun while the
  // question is open.
  EXPECT_FALSE(Logged("$N- On New Game."));

  Tap("Manager/UI/ConfirmWindow/NoButton");
  EXPECT_FALSE(modal.isOpen());
  EXPECT_FALSE(Logged("$N- On New Game."));
  // No must leave the record on disk; only the Yes further down removes it.
  EXPECT_TRUE(engine::SaveFile::Exists(world().paths(), "Auto/PlayerData.txt"));
  // Answered on the title hub: nothing is paused or resumed.
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
  EXPECT_FALSE(Manager::pausing());

  Tap(std::string(HUB) + "PlayGame/NewGameButton");
  Tap("Manager/UI/ConfirmWindow/YesButton");
  EXPECT_TRUE(Logged("$N- On New Game. del save: True"));
  EXPECT_FALSE(engine::SaveFile::Exists(world().paths(), "Auto/PlayerData.txt"));
  EXPECT_TRUE(Manager::loading());
}

TEST_F(TitleHubTest, LoadManualAsksOnlyOverAnAutoSlotAndLoadAutoNeverAsks) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00");
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00");
  LoadMain();
  ui().OnLoadManualSavePress();
  ASSERT_TRUE(ui().modalWindow->isOpen());
  EXPECT_EQ(ui().modalWindow->header(), "LOAD GAME");
  // Closing this question first means that an open window after the next call could only come from
  // loading the auto slot.
  ui().modalWindow->No();
  ui().OnLoadAutoSavePress();
  EXPECT_FALSE(ui().modalWindow->isOpen());
  EXPECT_TRUE(Logged("$N- On Load Game. Auto"));
}

TEST_F(TitleHubTest, DeleteRefreshesTheHub) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00");
  LoadMain();
  Tap(std::string(HUB) + "Home/PlayButton");
  ASSERT_TRUE(Active(std::string(HUB) + "PlayGame/ContinueButton"));
  // Only the auto slot was written, so deleting it must clear the flag and hide Continue without
  // the scene being loaded again.
  Tap(std::string(HUB) + "PlayGame/DeleteButton");
  EXPECT_FALSE(ui().autoSaveExists);
  EXPECT_FALSE(Active(std::string(HUB) + "PlayGame/ContinueButton"));
  // New game no longer warns about a slot that is gone.
  Tap(std::string(HUB) + "PlayGame/NewGameButton");
  EXPECT_FALSE(ui().modalWindow->isOpen());
  EXPECT_TRUE(Logged("$N- On New Game. del save: False"));
}

TEST_F(TitleHubTest, GuideOpensTheGuidePageAndControllersAreWatched) {
  LoadMain();
  Tap(std::string(HUB) + "Home/GuideButton");
  EXPECT_TRUE(Logged("Open URL: file:docs/guide.html"));
  world().System<engine::DeviceServices>().SetJoystickNames({"Pad"});
  // Just over a second, so that the once-a-second controller watch runs at least once.
  RunFor(1.1f);
  EXPECT_TRUE(ui().controllerConnected);
  EXPECT_TRUE(Logged("Connected"));
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

// With only a controller: the hub's first button has the focus, A presses it, and the stick
// walks the slot screen's buttons.
TEST_F(TitleHubTest, AControllerAloneStartsANewGame) {
  // The controller is present before the scene loads, in both the device list and the input
  // source, so the hub comes up with it already connected.
  world().System<engine::DeviceServices>().SetJoystickNames({"Pad"});
  input().SetGamepadConnected(true);
  LoadMain();
  RunFor(0.5f);
  auto& focus = world().System<engine::UiSystem>();
  // Find may return null as well, and two nulls would compare equal, so the focus is checked on
  // its own first.
  ASSERT_NE(focus.selectedObject(), nullptr);
  EXPECT_EQ(focus.selectedObject(), world().Find(std::string(HUB) + "Home/PlayButton"));

  input().PressKey(engine::KeyCode::JoystickButton0);
  RunFor(0.5f);
  EXPECT_EQ(ui().mainMenuState(), MainMenuState::PlayGame);
  ASSERT_NE(focus.selectedObject(), nullptr);
  EXPECT_EQ(focus.selectedObject(), world().Find(std::string(HUB) + "PlayGame/NewGameButton"));

  // Down to Delete (no slots, so nothing in between), and back up.
  for (auto [v, path] : {std::pair{-1.0f, "PlayGame/DeleteButton"}, std::pair{0.0f, "PlayGame/DeleteButton"},
                         std::pair{1.0f, "PlayGame/NewGameButton"}}) {
    // -1 moves the focus down, 0 lets the stick return to the centre without moving it, and 1
    // moves it back up.
    input().SetAxis("Vertical", v);
    Step();
    EXPECT_EQ(focus.selectedObject(), world().Find(std::string(HUB) + path)) << path;
  }
  // The stick is centred before the press so that the focus stays on New Game.
  input().SetAxis("Vertical", 0.0f);
  input().PressKey(engine::KeyCode::JoystickButton0);
  Step();
  EXPECT_TRUE(Logged("$N- On New Game. del save: False"));
  EXPECT_TRUE(Manager::loading());
}

}  // namespace
}  // namespace vorlane
