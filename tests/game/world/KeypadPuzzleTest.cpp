/*
 * Plays a code-entry keypad as a player would: a test places a puzzle with a code, opens it, dials
 * digits and runs time forward, then reads the puzzle, its state string, the lights, the sounds
 * and how often its receiver fired. The receiver is named after the puzzle, so "Safe" fires
 * "SafeLine". Puzzles in a test share one keypad and one window, so the window has to close before
 * the next opens. The waits sit around a few delays: about 2.5 s for an error, 3.5 s between
 * digits, about 2.7 s from win to closing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/game/world/PuzzleFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class KeypadPuzzleTest : public testing::PuzzleFixture {};

// The waits decide the outcome, because an error blocks input for about 2.5 s. After "1234", a
// wait of 3.0 s lets "0413" win, while after 0.5 s its digits are dropped. After "04" and 4.0 s,
// the timeout at 3.5 s has started an error that is only 0.5 s old when "0413" arrives, so that
// fails too; 7.0 s leaves the error 3.5 s to end.
TEST_F(KeypadPuzzleTest, InputSequencesWinOnlyOnTheCodeAndAWrongCodeBlocksInputUntilTheRedLightIsBack) {
  struct Entry {
    const char* keys;
    float waitAfter;  // seconds
  };
  const struct Case {
    const char* name;
    std::vector<Entry> entries;
    bool won;
  } cases[] = {
      {"right", {{"0413", 3.0f}}, true},
      {"wrong", {{"1234", 3.0f}}, false},
      {"reset after wrong", {{"1234", 3.0f}, {"0413", 3.0f}}, true},
      {"wrong then right at once", {{"1234", 0.5f}, {"0413", 3.0f}}, false},
      // Each value restarts the 3.5 s wait for the next.
      {"slow but in time", {{"04", 3.0f}, {"13", 3.0f}}, true},
      // A partly entered code is dropped after 3.5 s and shows the error.
      {"too slow", {{"04", 4.0f}, {"0413", 3.0f}}, false},
      {"too slow, then again", {{"04", 7.0f}, {"0413", 3.0f}}, true},
      {"short code never checks", {{"041", 1.0f}}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name per case also names a new receiver, so a win in an earlier case cannot add to
    // this count.
    const std::string name = "Safe" + std::to_string(n++);
    auto* safe = Puzzle<KeypadPuzzle>(name, "0413");
    Open(*safe);
    for (const Entry& e : c.entries) {
      Dial(e.keys);
      RunFor(e.waitAfter);
    }
    EXPECT_EQ(safe->on, c.won);
    EXPECT_EQ(Fired(name + "Line"), c.won ? 1 : 0);
    if (!c.won) {
      ui().CloseKeypad();
      EXPECT_EQ(safe->dataLength(), 0);  // the cancel empties the slots
    }
    WaitClosed();
    // Time goes on after the close so that a late callback, if one were still pending, would have
    // the chance to bring the window back.
    RunFor(3.0f);
    EXPECT_FALSE(window().gameObject().activeSelf());
  }
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: 1234 against : 0413"));
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: 0413 against : 0413"));
}

TEST_F(KeypadPuzzleTest, ASolvedPuzzleSavesAndReloadsSolvedAndNeverFiresAgain) {
  auto* safe = Puzzle<KeypadPuzzle>("Safe", "0413");
  // The digit after the @ is the solved flag and the text behind it the receiver; the win below
  // changes 000413@0 to 010413@1.
  EXPECT_EQ(safe->state(), "000413@0SafeLine+^");
  Open(*safe);
  Dial("0413");
  RunFor(3.0f);
  ASSERT_TRUE(safe->on);
  const std::string saved = safe->state();
  EXPECT_EQ(saved, "010413@1SafeLine+^");
  WaitClosed();

  // Restored from it, with the code from the object's key name rather than the string.
  auto* again = Puzzle<KeypadPuzzle>("Again", "0413", "019999@1AgainLine+^");
  EXPECT_TRUE(again->on);
  EXPECT_EQ(again->sequence, "0413");
  EXPECT_EQ(again->receiverId, "AgainLine");
  Open(*again);
  Dial("0413");
  RunFor(3.0f);
  // A second win keeps the puzzle solved and fires nothing.
  EXPECT_TRUE(again->on);
  EXPECT_EQ(Fired("AgainLine"), 0);
  // Saving writes the code in use, so the 9999 of the loaded string is gone.
  EXPECT_EQ(again->state(), "010413@1AgainLine+^");
  // Nothing follows, so the keypad takes the bars and camera with it.
  EXPECT_TRUE(Logged("$N- CLOSE KEYPAD ... CLOSE BARS: True"));
  WaitClosed();
  EXPECT_FALSE(window().gameObject().activeSelf());
  EXPECT_TRUE(motion().allowInput);
}

TEST_F(KeypadPuzzleTest, TheLightsAndSoundsKeepTheirTimesInThePause) {
  auto* safe = Puzzle<KeypadPuzzle>("Safe", "0413");
  Open(*safe);
  // The open keypad holds the game in its pause, so the delays below have to run on time that the
  // pause does not stop.
  ASSERT_EQ(Manager::state(), GameState::InGamePause);
  const engine::Color restRed = keypad().redLight->color;
  const auto red = [&] { return keypad().redLight->color.r; };
  Dial("123");
  // Marked before the deciding digit, so the times given to Until count from the end of the code
  // and not from its first digit.
  Mark();
  Dial("4");
  // The red light is still rising at 0.1 s, full by 0.3 s together with the sound, and fading by
  // 2.4 s. Input returns only once it is back at rest.
  Until(0.1f);
  EXPECT_GT(red(), restRed.r);
  EXPECT_LT(red(), 1.0f);
  Until(0.2f);
  EXPECT_EQ(Played("UiError"), 0);
  Until(0.3f);
  EXPECT_EQ(Played("UiError"), 1);
  EXPECT_FLOAT_EQ(red(), 1.0f);
  Until(2.2f);
  EXPECT_FLOAT_EQ(red(), 1.0f);
  Until(2.4f);
  EXPECT_LT(red(), 1.0f);
  EXPECT_FALSE(safe->allowInput);
  Until(2.6f);
  EXPECT_TRUE(safe->allowInput);
  EXPECT_NEAR(red(), restRed.r, 1e-4f);

  Dial("041");
  Mark();
  Dial("3");
  Until(0.2f);
  EXPECT_EQ(Played("UiSuccess"), 0);
  Until(0.3f);
  EXPECT_EQ(Played("UiSuccess"), 1);
  EXPECT_FLOAT_EQ(keypad().greenLight->color.g, 1.0f);
  Until(2.6f);
  // The order after a win matters: the keypad closes between 2.6 and 2.7 s, and the receiver fires
  // after that, by 2.8 s.
  EXPECT_FALSE(Logged("$N- CLOSE KEYPAD"));
  EXPECT_EQ(Fired("SafeLine"), 0);
  Until(2.7f);
  EXPECT_TRUE(Logged("$N- CLOSE KEYPAD ... CLOSE BARS: True"));
  Until(2.8f);
  EXPECT_EQ(Fired("SafeLine"), 1);
  Until(8.2f);
  EXPECT_FLOAT_EQ(keypad().greenLight->color.g, 1.0f);
  // The green light is back at rest 8.5 s after the win, and calls no one back.
  Until(8.6f);
  EXPECT_NEAR(keypad().greenLight->color.g, keypad().defaultGreen.g, 1e-4f);
  // Unlike the red light, the green one does not hand input back when it ends, so a won puzzle
  // stays shut.
  EXPECT_FALSE(safe->allowInput);
  EXPECT_EQ(safe->dataLength(), 0);
}

// The error and the win use the same keypad object, one after the other. If the error's callback
// were still held when the green light ends, it would set allowInput on a puzzle that is already
// won.
TEST_F(KeypadPuzzleTest, AnErrorLeftOnTheSharedKeypadNeverReopensAWonPuzzle) {
  auto* safe = Puzzle<KeypadPuzzle>("Safe", "0413");
  Open(*safe);
  Dial("1111");
  RunFor(3.0f);
  Dial("0413");
  RunFor(3.0f);
  ASSERT_TRUE(safe->on);
  WaitClosed();
  RunFor(9.0f);  // past the green light's end
  EXPECT_FALSE(safe->allowInput);
  // A value past the last slot is dropped.
  safe->allowInput = true;
  // Input is forced open first so that the slot check is what drops the value. A four-digit code
  // has slots 0 to 3, so 4 is the first one out of range.
  safe->InputData("7", 4);
  EXPECT_TRUE(Logged("no input slot 4"));
}

TEST_F(KeypadPuzzleTest, TheKeypadReleasesBarsAndCameraUnlessTheReceiverShowsAFocusScene) {
  for (bool focusScene : {false, true}) {
    SCOPED_TRACE(focusScene);
    const std::string name = focusScene ? "Shown" : "Plain";
    auto* safe = Puzzle<KeypadPuzzle>(name, "0413");
    auto* line = static_cast<PayPhone*>(Manager::GetInteractiveObject(name + "Line"));
    // With a focus scene to follow, the bars and camera must stay for it, so the keypad logs False
    // for closing them; without one it logs True.
    line->showFocusScene = focusScene;
    line->focusDuration = 1.0f;
    Open(*safe);
    Dial("0413");
    RunFor(3.0f);
    EXPECT_TRUE(Logged(std::string("$N- CLOSE KEYPAD ... CLOSE BARS: ") +
                       (focusScene ? "False" : "True")));
    // Either way the window goes, and the player has the controls back.
    WaitClosed();
    // Three seconds outlast the 1 s focus, and the second wait covers a window that the scene may
    // have shown.
    RunFor(3.0f);
    WaitClosed();
    EXPECT_FALSE(window().gameObject().activeSelf());
    EXPECT_FALSE(window().focusActive);
    EXPECT_EQ(Manager::state(), GameState::Play);
  }
}

TEST_F(KeypadPuzzleTest, TheSkinHidesTheExtraKeysAndPlacesTheLightsOnWholeUnits) {
  auto* phone = Puzzle<KeypadPuzzle>("Phone", "5550142");
  phone->keypadSkin.keyUpSprite = "keypad - key up";
  phone->keypadSkin.keyDownSprite = "keypad - key down";
  phone->keypadSkin.bgSprite = "keypad - bg phone";
  // The fractions tell truncation from other roundings: 10.7 becomes 10, not 11, and -3.2 becomes
  // -3, where rounding down would give -4.
  phone->keypadSkin.greenLightPos = {10.7f, -3.2f};
  phone->keypadSkin.redLightPos = {-10.7f, 3.9f};
  // Hidden first, then shown: the second opening must bring back keys that the first one switched
  // off on the shared keypad.
  for (bool extra : {false, true}) {
    phone->keypadSkin.enableExtraKeys = extra;
    Open(*phone);
    EXPECT_EQ(Key("*")->gameObject().activeSelf(), extra);
    EXPECT_EQ(Key("#")->gameObject().activeSelf(), extra);
    EXPECT_TRUE(Key("5")->gameObject().activeInHierarchy());
    EXPECT_EQ(keypad().greenLight->transform().localPosition(), Vec3(10.0f, -3.0f, 1.0f));
    EXPECT_EQ(keypad().redLight->transform().localPosition(), Vec3(-10.0f, 3.0f, 1.0f));
    EXPECT_EQ(keypad().bg->spriteName(), "keypad - bg phone");
    EXPECT_FLOAT_EQ(Key("5")->buttonDelay, 0.25f);
    ui().CloseKeypad();
    WaitClosed();
  }
}

TEST_F(KeypadPuzzleTest, AHeldKeyEntersOnceAndItsUpPictureReturnsAFrameAndAQuarterSecondAfter) {
  auto* safe = Puzzle<KeypadPuzzle>("Safe", "0413");
  Open(*safe);
  KeypadButton* k = Key("0");
  k->OnPress(true);
  Step();
  k->OnPress(true);  // reported again while held
  // Long enough for a repeat to show, yet under the 3.5 s after which a partly entered code is
  // dropped and the length would no longer be 1.
  RunFor(1.0f);
  EXPECT_EQ(safe->dataLength(), 1);
  EXPECT_EQ(k->target->spriteName(), "keypad - key down");
  k->OnPress(false);
  // The release waits one frame and then 0.25 s, so the key is still down after 0.2 s and up after
  // 0.3 s.
  Step();  // the frame
  RunFor(0.2f);
  EXPECT_EQ(k->target->spriteName(), "keypad - key down");
  RunFor(0.1f);
  EXPECT_EQ(k->target->spriteName(), "keypad - key up");
  EXPECT_EQ(safe->dataLength(), 1);
}

TEST_F(KeypadPuzzleTest, APayPhoneDialsOnlyInTheLightAndStaysDialledAcrossALoad) {
  // A state may be a bare digit or the full form. The third string starts with 00 and still loads
  // as dialled, because the 1 after the @ counts.
  const struct {
    const char* state;
    bool on;
  } restores[] = {{"0", false}, {"1", true}, {"005550142@1X+^", true}};
  int n = 0;
  for (const auto& c : restores) {
    SCOPED_TRACE(c.state);
    auto* phone = Puzzle<InteractivePayPhone>("Phone" + std::to_string(n++), "5550142", c.state);
    EXPECT_EQ(phone->on, c.on);
    EXPECT_FALSE(phone->locked);
    EXPECT_EQ(phone->sequence, "5550142");
  }

  auto* phone = Puzzle<InteractivePayPhone>("Phone", "5550142", "0");
  PlayerManager::SetInDarkArea(true);
  Stand(Vec3(0.0f, 0.0f, 0.4f), Vec3(0.0f, 0.0f, 1.0f));
  // Used directly, since in the dark the use must not bring up the keypad. What it shows instead
  // is dismissed below, before the phone is opened in the light.
  phone->OnInteract();
  RunFor(1.8f);
  EXPECT_FALSE(keypad().gameObject().activeInHierarchy());
  window().OnAction();
  WaitClosed();
  PlayerManager::SetInDarkArea(false);

  Open(*phone);
  ASSERT_TRUE(keypad().gameObject().activeInHierarchy());
  Dial("5551234");
  // Lets the error of the wrong number end; the right one would otherwise be dropped.
  RunFor(3.0f);
  Dial("5550142");
  RunFor(3.0f);
  EXPECT_TRUE(phone->on);
  EXPECT_EQ(Fired("PhoneLine"), 1);
  const std::string saved = phone->state();
  EXPECT_EQ(saved, "015550142@1PhoneLine+^");
  auto* reloaded = Puzzle<InteractivePayPhone>("Reloaded", "5550142", saved);
  EXPECT_TRUE(reloaded->on);
  EXPECT_FALSE(reloaded->locked);
}

}  // namespace
}  // namespace vorlane
