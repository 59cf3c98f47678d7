#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/player/PlayerMotion.h"
#include "game/world/puzzles/InteractivePiano.h"
#include "tests/game/world/PuzzleFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class PianoPuzzleTest : public testing::PuzzleFixture {};

TEST_F(PianoPuzzleTest, TunesWinOnlyOnTheHymnAndAWrongTuneHoldsTheKeysDown) {
  struct Entry {
    const char* notes;
    float waitAfter;
  };
  const struct Case {
    const char* name;
    std::vector<Entry> entries;
    bool won;
  } cases[] = {
      {"right", {{"EDCDE", 3.0f}}, true},
      {"wrong", {{"EDCDF", 3.0f}}, false},
      {"reset after wrong", {{"EDCDF", 3.0f}, {"EDCDE", 3.0f}}, true},
      // The keys are down for 2.5 s: the first try's notes find no key to press.
      {"wrong then right at once", {{"EDCDF", 1.0f}, {"EDCDE", 3.0f}}, false},
      {"too slow", {{"ED", 4.0f}, {"EDCDE", 3.0f}}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "Piano" + std::to_string(n++);
    auto* puzzle = Puzzle<PianoPuzzle>(name, "EDCDE");
    Open(*puzzle);
    for (const Entry& e : c.entries) {
      Play(e.notes);
      RunFor(e.waitAfter);
    }
    EXPECT_EQ(puzzle->on, c.won);
    EXPECT_EQ(Fired(name + "Line"), c.won ? 1 : 0);
    if (!c.won) ui().ClosePiano();
    WaitClosed();
    RunFor(3.0f);
    EXPECT_FALSE(window().gameObject().activeSelf());
    EXPECT_EQ(puzzle->dataLength(), 0);  // emptied by the close
  }
}

TEST_F(PianoPuzzleTest, AWrongFifthNoteDisablesEveryKeyForTwoAndAHalfSeconds) {
  auto* puzzle = Puzzle<PianoPuzzle>("Piano", "EDCDE");
  Open(*puzzle);
  Play("EDCD");
  Mark();
  Play("F");
  for (const auto& k : piano().keys) {
    EXPECT_FALSE(k->isEnabled()) << k->keyValue;
    EXPECT_EQ(k->target->spriteName(), "piano - key down") << k->keyValue;
  }
  Until(0.2f);
  EXPECT_EQ(Played("UiError"), 0);
  Until(0.3f);
  EXPECT_EQ(Played("UiError"), 1);
  Until(2.4f);
  EXPECT_FALSE(Note("C")->isEnabled());
  EXPECT_FALSE(puzzle->allowInput);
  Until(2.6f);
  for (const auto& k : piano().keys) {
    EXPECT_TRUE(k->isEnabled()) << k->keyValue;
    EXPECT_EQ(k->target->spriteName(), "piano - key up") << k->keyValue;
  }
  EXPECT_TRUE(puzzle->allowInput);

  Play("EDCD");
  Mark();
  Play("E");
  Until(0.2f);
  EXPECT_EQ(Played("UiSuccess"), 0);
  Until(0.3f);
  EXPECT_EQ(Played("UiSuccess"), 1);
  Until(2.6f);
  EXPECT_TRUE(window().active);
  // Piano, bars and camera go together at 2.65 s; the firing follows a frame later.
  Until(2.7f);
  EXPECT_FALSE(window().active);
  EXPECT_EQ(Fired("PianoLine"), 0);
  Until(2.8f);
  EXPECT_EQ(Fired("PianoLine"), 1);
  EXPECT_FALSE(Note("C")->isEnabled());  // the won keys stay off
  WaitClosed();
  EXPECT_FALSE(puzzle->iButton->hidden);  // its icon came back with the close
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_TRUE(motion().allowInput);
}

TEST_F(PianoPuzzleTest, EachKeySoundsItsNoteInEitherFormAndTheKeyboardEntersNothing) {
  // A tune longer than the seven keys, so that playing each once checks nothing.
  auto* puzzle = Puzzle<PianoPuzzle>("Piano", "CDEFGABC");
  Open(*puzzle);
  const std::string notes = "CDEFGAB";
  for (char c : notes) {
    Play(std::string(1, c));
    EXPECT_EQ(Played(std::string("SndPiano") + c), 1) << c;
  }
  ui().ClosePiano();
  WaitClosed();

  // The keyboard after a won tune: its keys play again, with their keyboard notes.
  puzzle->on = true;
  piano().ShowSuccess(nullptr);
  ASSERT_FALSE(Note("C")->isEnabled());
  auto* organ = Usable<InteractivePiano>("Organ", Vec3(0.0f, 0.0f, 2.0f));
  Restore(*organ, "00@0^");
  Open(*organ);
  EXPECT_TRUE(piano().keyboardBG->activeSelf());
  EXPECT_FALSE(piano().pianoBG->activeSelf());
  engine::AudioSource* loop = piano().audioSource();
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->isPlaying());
  ASSERT_NE(loop->clip(), nullptr);
  const std::string backing = loop->clip()->name();
  EXPECT_TRUE(backing == "SndKeyboardLoopA" || backing == "SndKeyboardLoopB") << backing;
  for (char c : notes) {
    Play(std::string(1, c));
    EXPECT_EQ(Played(std::string("SndKeys") + c), 1) << c;
  }
  EXPECT_EQ(puzzle->dataLength(), 0);
  ui().ClosePiano();
  WaitClosed();
  EXPECT_FALSE(loop->isPlaying());  // the loop ends with the piano
  EXPECT_FALSE(organ->iButton->hidden);
}

}  // namespace
}  // namespace vorlane
