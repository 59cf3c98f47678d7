/*
 * Runs the main scene's clock past the loading screen's deadlines in each of its three jobs: a
 * story told line by line, a load with a tip, and a saving notice that hides itself. The story and
 * the load share one screen, so a load that ends during a story has its callback held until the
 * story is over. A deadline is pinned down by one check just before it and one just after.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/WidgetGroup.h"
#include "game/ui/LoadingScreen.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

class LoadingScreenTest : public testing::UIFixture {
 protected:
  void SetUp() override { LoadMain(); }
  LoadingScreen& screen() { return *ui().loadingScreen; }
};

TEST_F(LoadingScreenTest, ATwoLineStoryFollowsItsTimeline) {
  Manager::SwitchTo(GameState::Play);
  int ended = 0;
  ui().ShowStory({"One.", "Two."}, [&] { ++ended; });
  engine::Label& line = *screen()._dialogLabel;
  EXPECT_TRUE(screen().showingStory);
  EXPECT_EQ(line.text(), "One.");
  RunFor(2.9f);
  EXPECT_FLOAT_EQ(line.alpha(), 0.0f);  // 3 s blank
  RunFor(1.2f);
  EXPECT_NEAR(line.alpha(), 0.9f, 1e-4f);  // 1 s in, then shown
  RunFor(4.0f);
  RunFor(1.0f);  // 4 s shown, 1 s out
  EXPECT_NEAR(line.alpha(), 0.0f, 1e-4f);
  RunFor(0.5f);
  EXPECT_EQ(line.text(), "Two.");
  // The clock stands at 9.6 s before this call and at 16.2 s after it, 0.2 s past the second
  // fade-out. The next 2.5 s reach 18.7 s, short of the end at 3 + 6 + 1 + 6 + 3 = 19 s.
  RunFor(0.6f + 1.0f + 4.0f + 1.0f);  // 1 s blank, the second line likewise
  EXPECT_EQ(ended, 0);
  RunFor(2.5f);
  EXPECT_EQ(ended, 0);
  RunFor(0.6f);  // 3 s blank, then the end (19 s in all)
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(screen().showingStory);
  RunFor(0.5f);
  EXPECT_FALSE(ui().loadingScreenVisible());
}

TEST_F(LoadingScreenTest, ALoadFinishingDuringAStoryHandsItsEndToTheStory) {
  int loaded = 0;
  ui().ShowStory({"Only."}, nullptr);
  ui().ShowLoadingScreen(true);
  EXPECT_EQ(log().Count("SHOW LOADING SCREEN!"), 0);
  ui().RemoveLoadingScreen([&] { ++loaded; });
  EXPECT_FALSE(Logged("HIDE LOADING!"));
  // A story of one line lasts 3 + 1 + 4 + 1 + 3 = 12 s. This stops at 11.9 s, and the next 0.2 s
  // crosses the end.
  RunFor(3.0f + 1.0f + 4.0f + 1.0f + 2.9f);
  EXPECT_EQ(loaded, 0);
  RunFor(0.2f);
  EXPECT_EQ(loaded, 1);
}

TEST_F(LoadingScreenTest, AStoryWithoutLinesEndsAtOnce) {
  int ended = 0;
  ui().ShowStory({}, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(screen().showingStory);
}

TEST_F(LoadingScreenTest, LoadingShowsTipsAndHidesAfterTheDelay) {
  int hidden = 0;
  ui().ShowLoadingScreen(true);
  Step();
  EXPECT_TRUE(ui().loadingScreenVisible());
  EXPECT_FALSE(screen().tipShown().empty());
  const std::string tip = screen().tipShown();
  EXPECT_EQ(tip, "HEAD SHOTS LOCK ON IF YOU HOLD YOUR AIM.") << "the first draw is 0 or 1 of four";
  ui().RemoveLoadingScreen([&] { ++hidden; });
  RunFor(1.5f);
  EXPECT_EQ(hidden, 0);
  RunFor(0.3f);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(ui().loadingScreenVisible());
}

TEST_F(LoadingScreenTest, TheSavingAnimationHidesFourSecondsLater) {
  ui().ShowSavingAnimation();
  EXPECT_TRUE(ui().loadingScreenVisible());
  EXPECT_TRUE(Logged("SHOW LOADING SCREEN!"));
  RunFor(3.9f);
  EXPECT_TRUE(ui().loadingScreenVisible());
  RunFor(0.4f);
  EXPECT_FALSE(ui().loadingScreenVisible());
}

}  // namespace
}  // namespace vorlane
