/*
 * Opens the message window through ui() requests, advances simulated time and checks what the
 * window does to the pause state, its callbacks, its pages and the focus bars. Each test starts in
 * Play and then mixes RunFor with button taps or direct calls to the window's handlers. Pausing,
 * sliding, page changes and closing are delayed steps, so the lengths and order of the RunFor
 * calls decide which step has landed when a value is read. Within a test the same window object
 * serves successive requests, so a late step of one request can meet the next one.
 */
#include <gtest/gtest.h>

#include "engine/addons/ModalWindow.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/ManagerState.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

// A window during play: the sample game's message window over Main, with play running.
class WindowRequestTest : public testing::UIFixture {
 protected:
  // Play is the state the pause tests measure against: a window has to leave it and come back to
  // it. The GUI is switched on explicitly because guiEnabled() is later read as the sign that
  // control has returned.
  void SetUp() override {
    LoadMain();
    Manager::SwitchTo(GameState::Play);
    ui().EnableGUI(true);
  }
  // Dereferences the UI's reference at each call, so it must not be used after a test has reset
  // messageWindow.
  MessageWindow& window() { return *ui().messageWindow; }
  // Counts by clip name over the mixer's list of started voices. Nothing here clears that list, so
  // the result is a running total for the test.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // Until the panel has slid in and the button takes presses.
  void SlideIn() { RunFor(0.6f); }
  // Goes through a tap on the button's path, so the press is subject to the button accepting
  // input. Tests that need a handler to run regardless call OnAction, OnConfirm or OnCancel on the
  // window instead.
  void Press() { Tap("Manager/UI/MessageWindow/Panel/ActionButton"); }
};

TEST_F(WindowRequestTest, OpenPausesAfterTheDelayAndCloseResumes) {
  ui().ShowMessageWindow({"One page."}, MessageButtonState::Close, nullptr, true);
  EXPECT_EQ(Played("UiWindowOpen"), 1);
  EXPECT_TRUE(Manager::pausing());
  EXPECT_FALSE(ui().guiEnabled());
  // The pause is requested at once but lands later: still Play at 0.2 s, InGamePause at 0.3 s.
  // Other tests pick their waits from this bracket.
  RunFor(0.2f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  RunFor(0.1f);
  EXPECT_EQ(Manager::state(), GameState::InGamePause);
  EXPECT_EQ(timeScale(), 0.0f);

  // The time scale is 0 here, yet the panel must finish sliding and the close step must land.
  // Window timing therefore cannot depend on scaled time, or the press below would never be taken.
  RunFor(0.5f);
  Press();
  RunFor(0.7f);  // slide out, then the close step
  EXPECT_FALSE(window().gameObject().activeSelf());
  EXPECT_TRUE(Logged("Message Window Close"));
  EXPECT_EQ(Played("UiWindowClose"), 1);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(ui()._blockEvents);
  // The return of the GUI is required only 0.1 s after the resume; nothing is asserted about it at
  // the moment of closing.
  RunFor(0.1f);
  EXPECT_TRUE(ui().guiEnabled());
}

TEST_F(WindowRequestTest, AWindowClosedBeforeThePauseLandsLeavesTheGameRunning) {
  // Both handshake forms: the deferred one and the routine.
  for (int form = 0; form < 2; ++form) {
    if (form == 0) {
      ui().InGamePaused(true);
    } else {
      ui().ShowConfirmationWindow(
          "Use it?", [] {}, [] {});
    }
    // 0.1 s is inside the pause delay, so the close is asked for while the pause is still pending.
    RunFor(0.1f);
    if (form == 0) {
      ui().InGamePaused(false);
    } else {
      window().OnConfirm();
    }
    // Long enough for a stale pause to land. If the close did not cancel it, the game would end up
    // paused with no window left to resume it.
    RunFor(1.0f);
    EXPECT_EQ(Manager::state(), GameState::Play) << form;
    EXPECT_FALSE(Manager::pausing()) << form;
    EXPECT_EQ(timeScale(), 1.0f) << form;
    EXPECT_TRUE(ui().guiEnabled()) << form;
  }
}

TEST_F(WindowRequestTest, AWindowOpenedWhileTheLastOneClosesKeepsItsOwnConfirm) {
  // OK, Cancel and each choice close through the same delayed step.
  for (int answer = 0; answer < 4; ++answer) {
    SCOPED_TRACE(answer);
    ui().ShowOptionWindow(
        "Which?", "One", [] {}, "Two", [] {}, [] {}, true);
    SlideIn();
    switch (answer) {
      case 0: window().OnConfirm(); break;
      case 1: window().OnCancel(); break;
      case 2: window().OnTextButton1(); break;
      default: window().OnTextButton2(); break;
    }
    int laterConfirms = 0;
    // No time passes between the answer and this request, so the first window's delayed close is
    // still outstanding when the second one takes over the same object.
    ui().ShowMessageWindow({"Next."}, MessageButtonState::OK, [&] { ++laterConfirms; }, true);
    RunFor(0.5f);
    // A leftover close acting on the new content would show up either as a confirm nobody gave or
    // as a hidden window.
    EXPECT_EQ(laterConfirms, 0);
    EXPECT_TRUE(window().gameObject().activeSelf());
    window().OnConfirm();
    RunFor(1.0f);
    EXPECT_EQ(laterConfirms, 1);
  }
}

TEST_F(WindowRequestTest, WithoutTheThemedWindowTheMessageWindowAsksAndTheGameResumes) {
  // With modalWindow gone the request has to fall back to the message window, with the same pause
  // and resume around it.
  ui().modalWindow.Reset();
  bool confirmed = false;
  ui().ShowConfirmationWindow("SAVE", "Save here?", [&] { confirmed = true; }, nullptr);
  EXPECT_TRUE(window().gameObject().activeSelf());
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::InGamePause);
  window().OnConfirm();
  RunFor(1.0f);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_EQ(timeScale(), 1.0f);

  // With no window at all nothing is asked and nothing waits for an answer.
  ui().messageWindow.Reset();
  ui().ShowConfirmationWindow("SAVE", "Save here?", [] {}, nullptr);
  // 0.5 s is past the pause delay, so Play here means that no pause was ever started. A pause
  // without a window could not be ended by an answer.
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_FALSE(ui()._blockEvents);
}

TEST_F(WindowRequestTest, RequestsWhileThePauseMenuIsOpenNeitherPauseNorResume) {
  // The menu already owns the game state. A window that paused or resumed as usual would replace
  // PauseMenu with InGamePause on opening, or with Play on closing.
  Manager::SwitchTo(GameState::PauseMenu);
  ASSERT_TRUE(ui().pauseMenuVisible());
  bool confirmed = false;
  ui().ShowConfirmationWindow(
      "Save here?", [&] { confirmed = true; }, nullptr);
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
  EXPECT_FALSE(Manager::pausing());
  window().OnConfirm();
  RunFor(0.5f);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
  // The close sound goes with leaving the in-game pause, so closing over the menu stays silent,
  // unlike in the first test.
  EXPECT_EQ(Played("UiWindowClose"), 0);
  EXPECT_FALSE(ui()._blockEvents);
}

TEST_F(WindowRequestTest, PagesAdvanceAndTheConfirmRunsOnceAtTheEnd) {
  int confirms = 0;
  ui().ShowMessageWindow(
      {"A", "B", "C"}, MessageButtonState::Next, [&] { ++confirms; }, false);
  EXPECT_EQ(window().messageWindowLabel->text(), "A");
  Press();  // still sliding in: ignored
  RunFor(0.3f);
  EXPECT_EQ(window().messageWindowLabel->text(), "A");
  // Together with the 0.3 s above this makes 0.9 s since opening, so the next press counts.
  SlideIn();
  Press();
  RunFor(0.25f);
  EXPECT_EQ(window().messageWindowLabel->text(), "B");
  // The sprite follows the page shown: B still has a page after it, while C is the last and turns
  // the button into a close button.
  EXPECT_EQ(window().ActionButtonSprite->spriteName(), "button - next");
  Press();
  RunFor(0.25f);
  EXPECT_EQ(window().messageWindowLabel->text(), "C");
  EXPECT_EQ(window().ActionButtonSprite->spriteName(), "button - close");
  EXPECT_EQ(confirms, 0);
  // Two presses on the last page must give one confirm and one close, as the counts of 1 below
  // show.
  Press();
  Press();
  RunFor(1.0f);
  EXPECT_EQ(confirms, 1);
  EXPECT_FALSE(window().gameObject().activeSelf());
  EXPECT_EQ(log().Count("Message Window Close"), 1);
}

TEST_F(WindowRequestTest, ADoubleTapOnTheNextToLastPageDoesNotConfirmEarly) {
  int confirms = 0;
  ui().ShowMessageWindow(
      {"A", "B"}, MessageButtonState::Next, [&] { ++confirms; }, false);
  SlideIn();
  // Called directly so that the button cannot filter the second call. The first starts the change
  // from A to B; were the second counted too, it would act on the last page and confirm before B
  // had been read.
  window().OnAction();
  window().OnAction();  // within 0.2 s of the first
  RunFor(0.3f);
  EXPECT_EQ(window().messageWindowLabel->text(), "B");
  EXPECT_EQ(confirms, 0);
  EXPECT_TRUE(window().isOpen());
  window().OnAction();
  RunFor(1.0f);
  EXPECT_EQ(confirms, 1);
  EXPECT_FALSE(window().gameObject().activeSelf());
}

TEST_F(WindowRequestTest, ASinglePageGivenNextStillCloses) {
  int confirms = 0;
  ui().ShowMessageWindow(
      {"Only"}, MessageButtonState::Next, [&] { ++confirms; }, false);
  // The requested Next is replaced on opening, because a single page has nothing to advance to and
  // the button must close.
  EXPECT_EQ(window().buttonState, MessageButtonState::Close);
  SlideIn();
  window().OnAction();
  RunFor(1.0f);
  EXPECT_EQ(confirms, 1);
  EXPECT_FALSE(window().gameObject().activeSelf());
}

TEST_F(WindowRequestTest, ConfirmationCallbacksRunAtMostOnce) {
  struct Case {
    const char* what;
    // A member pointer lets both buttons go through the same sequence of calls.
    void (MessageWindow::*press)();
    int confirms, cancels;
  };
  for (const Case& c : {Case{"OK", &MessageWindow::OnConfirm, 1, 0},
                        Case{"Cancel", &MessageWindow::OnCancel, 0, 1}}) {
    int confirms = 0, cancels = 0;
    ui().ShowConfirmationWindow(
        "", [&] { ++confirms; }, [&] { ++cancels; });
    EXPECT_EQ(window().messageWindowLabel->text(), "Are you sure?");
    (window().*c.press)();
    (window().*c.press)();  // a double tap
    // A third press, always OK. In the Cancel row it would raise confirms from 0 to 1 if an
    // answered window still listened.
    window().OnConfirm();
    RunFor(1.0f);
    EXPECT_EQ(confirms, c.confirms) << c.what;
    EXPECT_EQ(cancels, c.cancels) << c.what;
    EXPECT_FALSE(window().gameObject().activeSelf()) << c.what;
  }
  // An empty text is replaced by a default question here as well, with different words from the
  // confirmation window's.
  ui().ShowOptionWindow(
      "", "Left", [] {}, "Right", [] {}, nullptr, true);
  EXPECT_EQ(window().messageWindowLabel->text(), "What would you like to do?");
}

TEST_F(WindowRequestTest, APendingCloseNeverRunsTheNextWindowsConfirm) {
  int first = 0, second = 0;
  ui().ShowMessageWindow(
      {"First"}, MessageButtonState::Close, [&] { ++first; }, false);
  SlideIn();
  window().OnAction();  // sliding out; its close step is due later
  RunFor(0.2f);
  // Reuses the window 0.2 s into the first one's slide out, before its close step is due.
  ui().ShowMessageWindow(
      {"Second"}, MessageButtonState::Close, [&] { ++second; }, false);
  // Outlasts the old close step. The first callback must still have run once, while the second
  // waits for its own press.
  RunFor(1.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(window().isOpen());
  EXPECT_EQ(window().messageWindowLabel->text(), "Second");
  window().OnAction();
  RunFor(1.0f);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(window().gameObject().activeSelf());
}

TEST_F(WindowRequestTest, VerticalBarsAroundTheCentre) {
  world().System<engine::Screen>().SetSize(1000, 600);
  window().closingDuration = 0.5f;
  // The expected widths fit an opening of 0.6 of the screen around its middle: 1000 x 0.6 = 600,
  // which leaves 400, or 200 for the bar on either side.
  window().ShowFocusBars(FocusDirection::Vertical, {0.5f, 0.5f, 0.0f}, 0.6f, 0.25f, false);
  RunFor(1.2f);
  EXPECT_TRUE(window().focusActive);
  EXPECT_FLOAT_EQ(window().modalBG1->sizeDelta.x, 200.0f);
  EXPECT_FLOAT_EQ(window().modalBG2->sizeDelta.x, 200.0f);
  // focusActive drops at once, while the bars are given 1.0 s, twice the closingDuration set
  // above, to shrink to nothing.
  window().EndFocus();
  EXPECT_FALSE(window().focusActive);
  RunFor(1.0f);
  EXPECT_FLOAT_EQ(window().modalBG1->sizeDelta.x, 0.0f);
}

TEST_F(WindowRequestTest, AFocusSceneEndsItsTimeAfterTheCameraArrives) {
  // Without the rig: its arrival counts after the focus's duration, its return after the
  // closing time.
  world().System<ManagerState>().camera = nullptr;
  FocusParameters focus;
  focus.duration = 0.5f;
  int in = 0, out = 0;
  // The 2.0 s start when the focus has arrived, not at the request: 0.5 + 2.0 = 2.5 s. So at 2.4 s
  // nothing has ended, at 3.0 s the end is logged, and by 3.5 s the closing time is over and the
  // second callback has run.
  ui().ShowFocusScene(
      focus, 2.0f, [&] { ++in; }, [&] { ++out; });
  RunFor(0.6f);
  EXPECT_EQ(in, 1);
  RunFor(1.8f);
  EXPECT_EQ(out, 0);
  RunFor(0.6f);
  EXPECT_TRUE(Logged("$N- END FOCUS"));
  RunFor(0.5f);
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(window().gameObject().activeSelf());
}

}  // namespace
}  // namespace vorlane
