/*
 * Tests a slot machine's angle arithmetic, its events and its spins in a world stepped by hand.
 * Machines are built with chosen reels and symbols, then set to exact angles, nudged or spun, and
 * the symbols, event counts and log are read back. All machines built in one test report to the
 * same two counters, so expected counts run on from one machine to the next unless the test zeroes
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/testing/TestWorld.h"
#include "game/world/SlotMachine.h"

namespace vorlane {
namespace {

class SlotMachineTest : public engine::testing::TestWorld {
 protected:
  // A machine with `reels` reels of `symbols` symbols; `configure` runs before it wakes.
  template <typename F>
  SlotMachine* Machine(int reels, int symbols, F&& configure) {
    engine::GameObject* go = Make("Slots");
    // Kept inactive until the reels, the win clip and `configure` are in place, because the set-up
    // is checked on waking.
    go->SetActive(false);
    go->AddComponent<engine::AudioSource>();
    auto* m = go->AddComponent<SlotMachine>();
    m->NumberOfItemsPerReel = symbols;
    for (int i = 0; i < reels; ++i) {
      engine::GameObject* r = Make("Reel" + std::to_string(i));
      r->transform().SetParent(&go->transform());
      m->Reel.emplace_back(r);
      // One fixed symbol per reel, since the set-up demands lists of equal length.
      m->FixSpinReel.push_back(0);
    }
    m->Win = "SndOutOfAmmo";
    configure(*m);
    go->SetActive(true);
    m->AddOnFullMatch([this](engine::GameObject&) { ++fullMatches; });
    m->AddOnReelsFinished([this](engine::GameObject&) { ++finishes; });
    return m;
  }
  SlotMachine* Machine(int reels = 3, int symbols = 8) {
    return Machine(reels, symbols, [](SlotMachine&) {});
  }
  int WinSounds() {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == "SndOutOfAmmo") ++n;
    return n;
  }
  // Sets every reel to its symbol's angle, then evaluates.
  void Show(SlotMachine& m, const std::vector<int>& symbols) {
    // Writes the angles directly, so no spin or chance is involved: symbol 2 of 8 stands at 2 x 45
    // = 90 degrees.
    for (size_t i = 0; i < symbols.size(); ++i)
      m.Reel_Rotation[i] = static_cast<float>(symbols[i]) * m.ReelIncrements;
    m.ReelsFinishedRolling();
  }
  int fullMatches = 0;
  int finishes = 0;
};

TEST_F(SlotMachineTest, SnappingRoundsToTheNearestSymbolAndWrapsTheLastOne) {
  struct Case {
    int symbols;
    float angle;
    float snapped;
  };
  // With 8 symbols a step is 45 degrees: 67 / 45 = 1.49 rounds to 1, giving 45, while 337.5 / 45 =
  // 7.5 rounds to 8, a full turn, giving 0. With 7 symbols, 300 / 51.43 = 5.83 rounds to 6.
  const Case cases[] = {
      {8, 67.0f, 45.0f},   {8, 337.5f, 0.0f},  {8, 22.5f, 0.0f},  // a half goes to the even one
      {8, 67.5f, 90.0f},   {8, 359.9f, 0.0f},  {8, 0.0f, 0.0f},
      {7, 300.0f, 308.5714f},
  };
  for (const Case& c : cases) {
    SlotMachine* m = Machine(3, c.symbols);
    float angle = c.angle;
    const float out = m->JumpToNearest(angle, 0);
    EXPECT_NEAR(out, c.snapped, 1e-3f) << c.symbols << " symbols, angle " << c.angle;
    // The angle passed in is changed in place as well as returned, and the two must agree exactly.
    EXPECT_EQ(angle, out);
  }
}

TEST_F(SlotMachineTest, EverySnappedAngleReadsBackAsItsOwnSymbol) {
  for (int symbols : {3, 7, 8, 17, 23, 25}) {
    SlotMachine* m = Machine(1, symbols);
    for (int k = 0; k < symbols; ++k) {
      // Three tenths of a step past symbol k is under the half, so it must snap back to k: with 8
      // symbols and k = 2, 103.5 degrees goes to 90.
      float angle = static_cast<float>(k) * m->ReelIncrements + 0.3f * m->ReelIncrements;
      m->JumpToNearest(angle, 0);
      EXPECT_EQ(m->GetValue(angle), k) << symbols << " symbols, symbol " << k;
    }
  }
}

TEST_F(SlotMachineTest, AFullMatchRaisesBothEventsAndTheWinSoundAMismatchOnlyTheFinish) {
  SlotMachine* m = Machine();
  Show(*m, {2, 2, 2});
  EXPECT_EQ(m->EndReelValues, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(fullMatches, 1);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(WinSounds(), 1);

  Show(*m, {2, 2, 3});
  EXPECT_EQ(m->EndReelValues, (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(fullMatches, 1);
  EXPECT_EQ(finishes, 2);
  EXPECT_EQ(WinSounds(), 1);

  // 23 symbols: 3 x (360 / 23) divided back comes out a hair below 3, yet a snapped reel
  // still reads its own symbol and the match holds.
  SlotMachine* odd = Machine(3, 23);
  Show(*odd, {3, 3, 3});
  EXPECT_EQ(odd->EndReelValues, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(fullMatches, 2);
}

TEST_F(SlotMachineTest, NudgingTurnsOneReelBySymbolAndWrapsBelowZero) {
  SlotMachine* m = Machine();
  // One step back from 0 is -45, which wraps to 315 and reads as symbol 7. The nudge evaluates at
  // once, with no frame stepped, and counts as a finish.
  m->NudgeReels(false, 0);
  EXPECT_FLOAT_EQ(m->Reel_Rotation[0], 315.0f);
  EXPECT_EQ(m->EndReelValues, (std::vector<int>{7, 0, 0}));
  EXPECT_EQ(finishes, 1);
  // 315 + 45 = 360 wraps to 0 and leaves all three reels on symbol 0, so a nudge can make a full
  // match too.
  m->NudgeReels(true, 0);
  EXPECT_FLOAT_EQ(m->Reel_Rotation[0], 0.0f);
  EXPECT_EQ(fullMatches, 1);

  m->NudgeReels(true, 3);
  EXPECT_TRUE(Logged("Number of Reels = 3, but you have tried to nudge a invalid reel."));
  EXPECT_EQ(finishes, 2);
}

TEST_F(SlotMachineTest, ASeededTimedSpinStopsEveryReelOnASymbolWithinItsTimeAndReportsOnce) {
  for (std::uint32_t seed : {1u, 7u, 42u}) {
    fullMatches = finishes = 0;
    SlotMachine* m = Machine();
    m->random().Seed(seed);
    m->StartStopReels();
    // -1 stands for a reel without a result yet, as 0 is a real symbol.
    EXPECT_EQ(m->EndReelValues, (std::vector<int>{-1, -1, -1}));
    const float start = world().time().time();
    float end = -1.0f;
    // Ends at the first finish or after 300 steps, so a spin that never reports fails the
    // assertion below instead of hanging the test.
    for (int frame = 0; frame < 30 * 10 && end < 0.0f; ++frame) {
      Step();
      if (finishes > 0) end = world().time().time();
    }
    ASSERT_EQ(finishes, 1) << "seed " << seed;
    const float lasted = end - start;
    // The bounds give each of the three reels 0.5 to 2 s after the pre-spin, 1.5 to 6 s together,
    // plus one frame because the finish is only noticed after a step.
    EXPECT_GE(lasted, m->PreSpinDuration + 0.5f * 3) << "seed " << seed;
    EXPECT_LE(lasted, m->PreSpinDuration + 2.0f * 3 + 1.0f / 30.0f) << "seed " << seed;
    for (size_t i = 0; i < 3; ++i) {
      const float r = m->Reel_Rotation[i];
      EXPECT_NEAR(r / m->ReelIncrements, std::round(r / m->ReelIncrements), 1e-4f);
      EXPECT_EQ(m->EndReelValues[i], m->GetValue(r));
      const engine::Quat shown = m->Reel[i]->transform().localRotation();
      // A quaternion and its negative are the same rotation, so only the size of the dot product
      // counts.
      EXPECT_NEAR(std::abs(glm::dot(shown, engine::Euler(r, 0.0f, 0.0f))), 1.0f, 1e-4f);
    }
    RunFor(2.0f);
    EXPECT_EQ(finishes, 1) << "a spin reports once";
    EXPECT_LE(fullMatches, 1);
  }
}

TEST_F(SlotMachineTest, FixSpinEndsEverySpinInAFullMatchAndAnOpenSpinRunsUntilStopped) {
  SlotMachine* m = Machine(3, 8, [](SlotMachine& s) {
    s.EnableFixSpin = true;
    s.FixSpinReel = {1, 1, 1};
  });
  for (int spin = 1; spin <= 3; ++spin) {
    m->StartStopReels();
    RunFor(9.0f);
    EXPECT_EQ(m->EndReelValues, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(fullMatches, spin);
  }

  m->StartReels();
  // Longer than the 9 s a timed spin is given above, so reels still turning here are waiting for
  // StopReels.
  RunFor(12.0f);
  EXPECT_TRUE(m->spinning());
  EXPECT_EQ(finishes, 3);
  m->StopReels();
  // Three reels at no more than 2 s each stop within 6 s.
  RunFor(6.5f);
  EXPECT_FALSE(m->spinning());
  EXPECT_EQ(finishes, 4);
  EXPECT_EQ(fullMatches, 4);
}

TEST_F(SlotMachineTest, BadSetUpIsALogLineAndASafeMachine) {
  SlotMachine* none = Machine(0, 8);
  EXPECT_TRUE(Logged("Reels and FixSpin size cannot be zero"));
  EXPECT_FALSE(none->ready());
  none->StartStopReels();
  none->NudgeReels(true, 0);
  none->ReelsFinishedRolling();
  RunFor(1.0f);
  EXPECT_EQ(finishes, 0);

  // Fixed symbols missing or too few: the machine still spins freely, without fix-spin.
  SlotMachine* shortFix = Machine(3, 8, [](SlotMachine& s) {
    s.EnableFixSpin = true;
    s.FixSpinReel = {1, 1};
  });
  EXPECT_TRUE(Logged("Reels and FixSpin size must be the same"));
  EXPECT_TRUE(shortFix->ready());
  EXPECT_FALSE(shortFix->EnableFixSpin);
  shortFix->StartStopReels();
  RunFor(9.0f);
  EXPECT_EQ(finishes, 1);

  // Clearing an entry keeps the list at three, matching the fixed symbols. The gap is logged and
  // the spin raises no finish, so the count stays at the one from the machine before.
  SlotMachine* lostReel = Machine(3, 8, [](SlotMachine& s) { s.Reel[1] = nullptr; });
  lostReel->StartStopReels();
  RunFor(9.0f);
  EXPECT_TRUE(Logged("Number of Reels = 3, but you have not assigned all the reel objects."));
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(lostReel->spinning());
}

}  // namespace
}  // namespace vorlane
