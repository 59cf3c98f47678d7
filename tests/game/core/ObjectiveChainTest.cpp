/*
 * Checks how the objective manager moves along a chain of main objectives, with optional ones
 * running beside it. Tests build a small chain with Goal and SetObjectives, place it with Init and
 * a progress string, then report player actions or add quest items and look at the index, the log
 * and the number of saves. The progress string holds two digits for the index, one for the
 * activated flag and one for a running optional objective, so "1211" is objective 12, activated,
 * with its optional one running. Saves are counted from log lines, so the tests compare counts
 * taken before and after a step.
 */
#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/core/Settings.h"
#include "game/core/objectives/ObjectiveDatabase.h"
#include "game/items/ItemManager.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

class ObjectiveChainTest : public testing::ObjectiveFixture {};

// An objective completes when both action and target match. "Elsewhere" has no target, so an empty
// report must not pass as a match; "Next" stands behind it, so a wrong completion would show as
// index 4 and not as a chain starting over at 0.
TEST_F(ObjectiveChainTest, TheChainAdvancesOnlyOnTheActionAndTargetItWaitsFor) {
  om().SetObjectives({Goal("Look", PlayerAction::Inspect, "Tape"),
                      Goal("Start", PlayerAction::Activate, "Motor"),
                      Goal("Refuel", PlayerAction::Unlock, "Tank"),
                      Goal("Elsewhere", PlayerAction::Activate), Goal("Next", PlayerAction::None)});
  struct Report {
    PlayerAction action;
    const char* target;
    int indexAfter;
  };
  const Report reports[] = {
      {PlayerAction::Activate, "Tape", 0},  // the wrong action on the right target
      {PlayerAction::Inspect, "Motor", 0},  // the right action on the wrong target
      {PlayerAction::Inspect, "", 0},
      {PlayerAction::Inspect, "Tape", 1},
      {PlayerAction::Inspect, "Tape", 1},  // done once only
      {PlayerAction::Unlock, "Tank", 1},   // a later objective's action waits its turn
      {PlayerAction::Activate, "Motor", 2},
      {PlayerAction::Unlock, "Tank", 3},
      // no target in this area: a report without one doesn't count either
      {PlayerAction::Activate, "", 3},
  };
  // The rows share one chain and build on each other: each expected index depends on the reports
  // before it, so their order matters.
  for (const Report& r : reports) {
    PlayerManager::DispatchPlayerActionForObjective(r.action, r.target);
    EXPECT_EQ(om().objIndex, r.indexAfter)
        << engine::EnumToString(r.action) << " on \"" << r.target << "\"";
  }
  EXPECT_TRUE(Logged("Check Player Action: Inspect on target: Tape"));
  EXPECT_EQ(world().log().Count("Objective complete ...setting new objective."), 3);
}

// Completing by Speak ignores the target and saves without a popup, Enter pops up the next
// objective without a save, and the other four actions do both. The popup shows the text of the
// objective that follows, which is why "B" has a text of its own.
TEST_F(ObjectiveChainTest, AutoSavesAndPopupsFollowTheActionThatCompletes) {
  struct Case {
    PlayerAction action;
    const char* reportedOn;
    bool saves;
    bool popsUpTheNext;
  };
  const Case cases[] = {
      {PlayerAction::Speak, "anyone", true, false},  // any target; saves without the popup
      {PlayerAction::Enter, "Target", false, true},
      {PlayerAction::Inspect, "Target", true, true},
      {PlayerAction::Activate, "Target", true, true},
      {PlayerAction::Press, "Target", true, true},
      {PlayerAction::Unlock, "Target", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.action));
    om().SetObjectives(
        {Goal("A", c.action, "Target"), Goal("B", PlayerAction::None, {}, "the next one")});
    om().Init("0000");
    // Both counts are taken after Init, so that whatever it logs is not put down to the
    // completion.
    const int saves = Saves();
    const int queued = world().log().Count("Queue message - the next one");
    om().CheckPlayerAction(c.action, c.reportedOn);
    ASSERT_EQ(om().objIndex, 1);
    EXPECT_EQ(Saves() - saves, c.saves ? 1 : 0);
    EXPECT_EQ(world().log().Count("Queue message - the next one") - queued, c.popsUpTheNext ? 1 : 0);
  }
}

// The optional objective starts when the main one it is paired with becomes current, and its text
// then takes the place of the main one's. Completing it leaves the index at 1 and brings the main
// text back. In "0101" the last digit marks it as running.
TEST_F(ObjectiveChainTest, AnOptionalObjectiveCompletesBesideTheMainOneWithoutASave) {
  ObjectiveData optional = Goal("Opt", PlayerAction::Activate, "Slot", "Try the slots.");
  optional.pairedObjectiveId = "Main";
  optional.completionText = "No luck.";
  om().SetObjectives({Goal("First", PlayerAction::Speak), Goal("Main", PlayerAction::Inspect, "Can")},
                     {optional});
  om().CheckPlayerAction(PlayerAction::Speak, "Vendor");
  ASSERT_EQ(om().objIndex, 1);
  ASSERT_TRUE(om().optionalObjectiveRunning());
  EXPECT_EQ(om().GetShortDescription(), "Try the slots.");
  EXPECT_EQ(om().state(), "0101");

  // Counted after the Speak report, because completing by Speak saves too.
  const int saves = Saves();
  om().CheckPlayerAction(PlayerAction::Activate, "Elsewhere");
  EXPECT_TRUE(om().optionalObjectiveRunning());
  om().CheckPlayerAction(PlayerAction::Activate, "Slot");
  EXPECT_FALSE(om().optionalObjectiveRunning());
  EXPECT_EQ(om().objIndex, 1);
  EXPECT_EQ(Saves(), saves);
  EXPECT_TRUE(Logged("Optional Objective complete ...  Completion text: No luck."));
  EXPECT_TRUE(Logged("Queue message - No luck."));
  EXPECT_EQ(om().GetShortDescription(), "the objective");
}

TEST_F(ObjectiveChainTest, ACompletedObjectiveHandsOutItsReward) {
  ObjectiveData rewarded = Goal("Maps", PlayerAction::Activate, "Desk");
  rewarded.rewardItemId = 67;  // the Map, a quest item
  om().SetObjectives({rewarded, Goal("After", PlayerAction::None)});
  // Without this check, a map already held at the start would make the last expectation pass with
  // no reward given.
  ASSERT_FALSE(ItemManager::instance()->HasQuestItem("Map"));
  om().CheckPlayerAction(PlayerAction::Activate, "Desk");
  EXPECT_TRUE(Logged("Checking for Objective Reward Id: 67"));
  EXPECT_TRUE(ItemManager::instance()->HasQuestItem("Map"));
}

// Both items are picked up while "Talk" is current, so the fetch is already fulfilled when its
// turn comes. It then stays current at index 1, waiting for the hand-in. Completing "Talk" and
// finding the items make one save together, and the hand-in adds none.
TEST_F(ObjectiveChainTest, AFetchHeldWhenItBecomesCurrentWaitsForItsHandInAndSavesOnce) {
  ObjectiveData fetch = Goal("Supplies", PlayerAction::None);
  fetch.fetchObjective = true;
  fetch.fetchItemIds = {62, 63};
  fetch.requireTurnIn = true;
  fetch.completionText = "You have both.";
  fetch.rewardItemId = 67;
  om().SetObjectives({Goal("Talk", PlayerAction::Speak), fetch, Goal("Sewers", PlayerAction::Enter)});
  ItemManager& items = *ItemManager::instance();
  items.AddQuestItem(GameItem::Create(62));
  items.AddQuestItem(GameItem::Create(63));
  ASSERT_EQ(om().objIndex, 0);

  const int saves = Saves();
  om().CheckPlayerAction(PlayerAction::Speak, "Vendor");
  EXPECT_EQ(om().objIndex, 1);
  EXPECT_TRUE(om().awaitingFetchTurnIn);
  EXPECT_EQ(Saves() - saves, 1);
  EXPECT_TRUE(Logged("Force new message. - You have both. Come back to the <Pawn Shop>."));
  EXPECT_EQ(om().GetShortDescription(), "Come back to the <Pawn Shop>.");
  // Another look at the same items while the hand-in is due changes nothing.
  EXPECT_TRUE(om().CheckForQuestItems());
  EXPECT_EQ(Saves() - saves, 1);

  // The hand-in moves the index from 1 to 2, clears the waiting flag and leaves the player with
  // the reward, item 67.
  om().AdvanceObjectiveFromFetchTurnIn();
  EXPECT_EQ(om().objIndex, 2);
  EXPECT_FALSE(om().awaitingFetchTurnIn);
  EXPECT_EQ(Saves() - saves, 1);
  EXPECT_TRUE(Logged("ADVANCE OBECTIVE FROM TURN IN"));
  EXPECT_TRUE(items.HasQuestItem("Map"));
}

// Adding a quest item starts the check by itself; no action is reported here. One of the two items
// is not enough, and the second completes the objective with a single save.
TEST_F(ObjectiveChainTest, AFetchWithoutHandInCompletesWhenItsLastItemIsPickedUp) {
  ObjectiveData fetch = Goal("Can", PlayerAction::None);
  fetch.fetchObjective = true;
  fetch.fetchItemIds = {62, 63};
  om().SetObjectives({fetch, Goal("Fill", PlayerAction::None)});
  ItemManager& items = *ItemManager::instance();
  items.AddQuestItem(GameItem::Create(62));
  EXPECT_EQ(om().objIndex, 0);
  const int saves = Saves();
  items.AddQuestItem(GameItem::Create(63));
  EXPECT_EQ(om().objIndex, 1);
  EXPECT_EQ(Saves() - saves, 1);
}

// With startImmediately off, a matching action counts only after activation. ActivateObjective
// accepts just the current index, and just once: 1 is refused, 0 is taken, and 0 again is refused.
// The flag shows as the third digit in "0010" and is cleared on moving on, giving "0100".
TEST_F(ObjectiveChainTest, AnInactiveObjectiveIgnoresItsActionUntilActivated) {
  ObjectiveData later = Goal("Ladder", PlayerAction::Enter, "Ladder");
  later.startImmediately = false;
  om().SetObjectives({later, Goal("Church", PlayerAction::None)});
  om().CheckPlayerAction(PlayerAction::Enter, "Ladder");
  EXPECT_EQ(om().objIndex, 0);
  EXPECT_TRUE(Logged("current objective doesn't start immediately and not activated!"));
  EXPECT_FALSE(om().ActivateObjective(1));
  EXPECT_TRUE(om().ActivateObjective(0));
  EXPECT_FALSE(om().ActivateObjective(0));
  EXPECT_EQ(om().state(), "0010");
  om().CheckPlayerAction(PlayerAction::Enter, "Ladder");
  EXPECT_EQ(om().objIndex, 1);
  EXPECT_EQ(om().state(), "0100");
}

TEST_F(ObjectiveChainTest, TheLastObjectiveStartsTheChainOverAndLeavesTheSaveToTheEndOfTheGame) {
  ObjectiveData last = Goal("Radio", PlayerAction::Activate, "Radio");
  last.initiateGamePhase = Manager::FINAL_GAME_PHASE;
  hub().record.gamePhase = 7;
  om().SetObjectives({Goal("Talk", PlayerAction::Speak), last});
  om().Init("0110");
  const int saves = Saves();
  // Activate normally saves on completion, but here the objective starts the final phase, so the
  // save count must not move. The index wraps from 1 to 0 and the activated flag from "0110" is
  // dropped.
  om().CheckPlayerAction(PlayerAction::Activate, "Radio");
  EXPECT_EQ(om().objIndex, 0);
  EXPECT_EQ(om().state(), "0000");
  EXPECT_EQ(hub().record.gamePhase, Manager::FINAL_GAME_PHASE);
  EXPECT_EQ(Saves(), saves);

  // A last objective that ends nothing saves as any other.
  om().SetObjectives({Goal("Talk", PlayerAction::Speak), Goal("End", PlayerAction::Activate, "X")});
  om().Init("0100");
  om().CheckPlayerAction(PlayerAction::Activate, "X");
  EXPECT_EQ(om().objIndex, 0);
  // The count still dates from before the first chain, which added no save, so the one found here
  // belongs to the second.
  EXPECT_EQ(Saves() - saves, 1);
}

// Fifteen objectives allow two-digit indices up to 14, and the optional one is paired with O12
// because "1211" claims it is running there. A three-character string is read with the optional
// flag off and written back with four characters.
TEST_F(ObjectiveChainTest, TheProgressStringRoundTrips) {
  ObjectiveData paired = Goal("Opt", PlayerAction::Activate, "X");
  paired.pairedObjectiveId = "O12";
  std::vector<ObjectiveData> main;
  for (int i = 0; i < 15; ++i) main.push_back(Goal("O" + std::to_string(i), PlayerAction::Speak));
  om().SetObjectives(main, {paired});
  struct Case {
    const char* text;
    int index;
    bool activated;
    bool optional;
    const char* saved;
  };
  const Case cases[] = {
      {"0000", 0, false, false, "0000"},
      {"1211", 12, true, true, "1211"},
      {"071", 7, true, false, "0710"},  // three characters: no optional flag
      {"0710", 7, true, false, "0710"},
      {"0900", 9, false, false, "0900"},
      {"1400", 14, false, false, "1400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    om().Init(c.text);
    EXPECT_EQ(om().objIndex, c.index);
    EXPECT_EQ(om().currentObjectiveActivated, c.activated);
    EXPECT_EQ(om().optionalObjectiveRunning(), c.optional);
    EXPECT_EQ(om().state(), c.saved);
  }
  // The button shows only past objective 0.
  om().Init("0000");
  EXPECT_FALSE(button->gameObject().activeSelf());
  om().Init("0300");
  EXPECT_TRUE(button->gameObject().activeSelf());
}

// Init repairs what doesn't fit the chain and logs a warning. With three objectives, index 25
// becomes 2 and both flags are dropped, giving "0200". An optional flag with no paired objective
// is cleared. An unreadable index becomes 0, while the activated flag after it is kept: "x910"
// gives "0010".
TEST_F(ObjectiveChainTest, ADamagedProgressStringRestoresAUsableChain) {
  std::vector<ObjectiveData> main = {Goal("A", PlayerAction::Speak, {}, "first"),
                                     Goal("B", PlayerAction::Inspect, "T", "second"),
                                     Goal("C", PlayerAction::Activate, "U", "third")};
  om().SetObjectives(main);
  struct Case {
    const char* text;
    const char* saved;
    const char* warning;
  };
  const Case cases[] = {
      // past the main list: the chain goes on at its last objective
      {"2511", "0200", "points past the 3 objectives"},
      // an optional objective running that this chain doesn't pair
      {"0101", "0100", "has an optional objective running"},
      {"x910", "0010", "has no index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    om().Init(c.text);
    EXPECT_EQ(om().state(), c.saved);
    EXPECT_TRUE(Logged(c.warning));
    // Everything that reads the current or the optional objective still works.
    EXPECT_FALSE(om().GetShortDescription().empty());
    (void)om().GetDialogue();
    // No objective in this chain waits for Open, so the report goes through the matching code
    // without completing anything.
    om().CheckPlayerAction(PlayerAction::Open, "nothing");
  }
}

// With no database there is nothing to check the string against, so it is handed back unchanged,
// even after a report that could complete a Speak objective.
TEST_F(ObjectiveChainTest, WithoutAChainTheSavedProgressIsKept) {
  om().SetDatabase(nullptr);
  om().Init("1410");
  EXPECT_EQ(om().state(), "1410");
  om().CheckPlayerAction(PlayerAction::Speak, "Vendor");
  EXPECT_EQ(om().state(), "1410");
  EXPECT_TRUE(om().GetShortDescription().empty());
}

// The time goes by a count of blanks rather than of real words. "Get to the Park." has four words
// and gets the flat 3 seconds; a leading blank raises the count to five, which gives 1.5 seconds
// plus five times the time per word. An empty text gets 3 seconds as well.
TEST_F(ObjectiveChainTest, LongerTextsShowLonger) {
  struct Case {
    const char* text;
    float seconds;
  };
  const Case cases[] = {
      {"Drain the flooded room now.", 1.5f + 5 * Settings::objectiveWordDisplayTime},
      {"Get to the Park.", 3.0f},
      {" Get to the Park.", 1.5f + 5 * Settings::objectiveWordDisplayTime},  // a leading blank
      {"", 3.0f},
  };
  for (const Case& c : cases) {
    om().SetObjectives({Goal("A", PlayerAction::Speak, {}, c.text)});
    om().Init("0000");
    EXPECT_FLOAT_EQ(om().objectiveDisplayTime, c.seconds) << '"' << c.text << '"';
  }
}

TEST_F(ObjectiveChainTest, PoweredLightmapsReplaceTheAreasOnlyOneForOne) {
  engine::Scene* area = world().activeScene();
  ASSERT_NE(area, nullptr);
  area->SetLightmaps({"Dark0", "Dark1"});
  // Three maps for an area with two are refused as a whole: the old pair must still be in place,
  // with nothing partly replaced.
  EXPECT_FALSE(om().LoadLightmaps({"Lit0", "Lit1", "Lit2"}));
  EXPECT_TRUE(Logged("Incorrect number of lightmaps!"));
  EXPECT_EQ(area->lightmaps(), (std::vector<std::string>{"Dark0", "Dark1"}));
  EXPECT_TRUE(om().LoadLightmaps({"Lit0", "Lit1"}));
  EXPECT_EQ(area->lightmaps(), (std::vector<std::string>{"Lit0", "Lit1"}));
}

}  // namespace
}  // namespace vorlane
