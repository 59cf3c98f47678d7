#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

class ObjectiveButtonTest : public testing::ObjectiveFixture {
 protected:
  void SetUp() override {
    ObjectiveFixture::SetUp();
    objective = button;
    ASSERT_TRUE(objective->label);
    ObjectiveData first = Goal("Talk", PlayerAction::Speak, {}, "Talk to him.");
    ObjectiveData hidden = Goal("Ladder", PlayerAction::Enter, {}, "Find the ladder.");
    hidden.startImmediately = false;
    // Past objective 0, where the button shows.
    om().SetObjectives({Goal("Wake", PlayerAction::None), first, hidden});
    om().Init("0100");
    Step();
    // In play: the overlay is up (and has looked for queued messages), so its messages
    // are not held.
    ui().EnableGUI(true);
    RunFor(1.1f);
  }
  std::string Shown() { return objective->label->text(); }
  // Seconds until the label shows something (or `limit` passes).
  float UntilShown(float limit = 20.0f) {
    float t = 0.0f;
    while (Shown().empty() && t < limit) {
      Step();
      t += 1.0f / 30.0f;
    }
    return t;
  }

  ObjectiveButton* objective = nullptr;
};

TEST_F(ObjectiveButtonTest, TappingShowsTheObjectiveAndTappingAgainTakesItAway) {
  // The button's own press (the overlay's group may be faded out in a test).
  objective->OnClick();
  // No start delay: the signal blinks (1.25 s) and the text shows.
  const float t = UntilShown();
  EXPECT_NEAR(t, 1.25f, 0.1f);
  EXPECT_EQ(Shown(), "Talk to him.");
  EXPECT_TRUE(objective->displaying);
  objective->OnClick();
  EXPECT_FALSE(objective->displaying);
  EXPECT_EQ(Shown(), "");
  // It stays away.
  RunFor(om().objectiveDisplayTime + 2.0f);
  EXPECT_EQ(Shown(), "");
}

TEST_F(ObjectiveButtonTest, AnObjectiveNotYetActiveReadsAsDotsButMessagesReadAsThemselves) {
  om().Init("0200");
  ui().DisplayObjective();
  UntilShown();
  EXPECT_EQ(Shown(), ObjectiveButton::INACTIVE_TEXT);
  objective->RemoveDialog();
  ui().ForceObjectiveMessage("Daylight. The church yard.");
  UntilShown();
  EXPECT_EQ(Shown(), "Daylight. The church yard.");
}

TEST_F(ObjectiveButtonTest, QueuedMessagesFollowOneAnother) {
  ui().QueueObjectiveMessage("one");
  ui().QueueObjectiveMessage("two");
  ui().QueueObjectiveMessage("three");
  const float display = om().objectiveDisplayTime;
  // The first after its start delay and the blinking, each next one after the previous one's
  // time, a pause and its own delay and blinking.
  EXPECT_NEAR(UntilShown(), 1.75f, 0.1f);
  EXPECT_EQ(Shown(), "one");
  RunFor(display + 0.1f);
  EXPECT_EQ(Shown(), "");
  EXPECT_NEAR(UntilShown(), 1.5f + 1.75f - 0.1f, 0.15f);
  EXPECT_EQ(Shown(), "two");
  RunFor(display + 0.1f);
  UntilShown();
  EXPECT_EQ(Shown(), "three");
  RunFor(display + 0.1f);
  EXPECT_GE(UntilShown(5.0f), 5.0f);  // nothing more
}

TEST_F(ObjectiveButtonTest, AForcedMessageReplacesTheShownOneWhichThenLeavesItAlone) {
  ui().QueueObjectiveMessage("first");
  UntilShown();
  ASSERT_EQ(Shown(), "first");
  RunFor(1.0f);
  ui().ForceObjectiveMessage("second");
  UntilShown();
  EXPECT_EQ(Shown(), "second");
  // The first message's time runs out now; the second stays its own full time.
  RunFor(om().objectiveDisplayTime - 0.2f);
  EXPECT_EQ(Shown(), "second");
}

TEST_F(ObjectiveButtonTest, MessagesHeldOrForcedDuringAPauseWaitForTheRelease) {
  objective->PauseMessages(true);
  ui().ForceObjectiveMessage("held");
  ui().QueueObjectiveMessage("after");
  RunFor(5.0f);
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(Logged("the message is queued - held"));
  objective->PauseMessages(false);
  EXPECT_NEAR(UntilShown(), 1.75f, 0.1f);
  EXPECT_EQ(Shown(), "held");
}

TEST_F(ObjectiveButtonTest, KeywordsTakeTheOverlaysColour) {
  ui().keyWordFontColor = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
  EXPECT_EQ(ObjectiveButton::FormatMessage("Talk to the <Pawnbroker>."),
            "Talk to the [ff8000]Pawnbroker[-].");
  EXPECT_EQ(ObjectiveButton::FormatMessage("a < b"), "a < b");
}

}  // namespace
}  // namespace vorlane
