/*
 * Checks the behaviour interactive objects share: reading and writing state strings, colouring
 * messages, choosing the active icon, and the order in which a use is refused or answered. A use
 * meets darkness first, then the lock, then the observation entries, and reaches the object's own
 * action after the last entry. Usable builds an object and Restore gives it its state; the tests
 * then press the icon, or call OnInteract or OnActivate to go round it. Reports reach the
 * objectives when a window is closed, or at once where none opens.
 */
#include <cmath>

#include "game/world/Door.h"
#include "game/world/InteractiveState.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class InteractiveObjectTest : public testing::WorldObjectFixture {
 protected:
  // The sample's message colour, put in front of every converted line.
  static constexpr const char* MSG = "[dddddd]";
  // The colour of a word written in angle brackets; MSG follows it again so that the rest of the
  // line returns to the message colour.
  static constexpr const char* KEY = "[ffcc33]";
};

TEST_F(InteractiveObjectTest, StateStringsRestoreAndSaveAsWrittenAndSurviveDamage) {
  // A state is a locked digit, an inspected digit and the key name, then '@', the object's own
  // value, '^' and the entries. "10Red Key@0^A locked door." is therefore locked, not inspected,
  // opened by Red Key, with own value 0 and one entry. The saved string can differ from the one
  // read: missing parts are filled in and entries come back coloured.
  struct Case {
    const char* state;
    bool locked, inspected;
    const char* keyName;
    const char* stored;
    bool inspectable;
    std::string saved;
  };
  const std::string msg = MSG;
  const Case cases[] = {
      {"00@0^", false, false, "", "0", false, "00@0^"},
      {"10Red Key@0^A locked door.", true, false, "Red Key", "0", true,
       "10Red Key@0^" + msg + "A locked door."},
      {"01@1^A|B_C", false, true, "", "1", true, "01@1^" + msg + "A|" + msg + "B_" + msg + "C"},
      // tolerated: no "^" (no entries), no "@" (stored ""), one or no character before "@"
      {"00@0", false, false, "", "0", false, "00@0^"},
      {"1", true, false, "", "", false, "10@^"},
      {"0", false, false, "", "", false, "00@^"},
      {"", false, false, "", "", false, "00@^"},
      {"1@1^", true, false, "", "1", false, "10@1^"},
      // damaged: stray separators stay inside their pieces, nothing throws
      {"11X@@^^", true, true, "X", "@", false, "11X@@^"},
      {"^^^", false, false, "", "", false, "00@^"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A door goes through the same table as a plain object, so its own reading of the stored value
    // must cope with the damaged strings too.
    for (bool door : {false, true}) {
      const std::string name = "Obj" + std::to_string(n++);
      InteractiveObject* obj = door ? static_cast<InteractiveObject*>(Usable<Door>(name, Vec3(20.0f)))
                                    : Usable<InteractiveObject>(name, Vec3(20.0f));
      Restore(*obj, c.state);
      SCOPED_TRACE(std::string(c.state) + (door ? " (door)" : ""));
      EXPECT_EQ(obj->locked, c.locked);
      EXPECT_EQ(obj->hasInspected, c.inspected);
      EXPECT_EQ(obj->keyName, c.keyName);
      EXPECT_EQ(obj->inspectable, c.inspectable);
      // An object without texts offers its own action at once.
      EXPECT_EQ(obj->enableAction(), !c.inspectable);
      EXPECT_EQ(obj->mapMark, c.locked ? MapMarkType::Lock : MapMarkType::None);
      // A door restored open is no longer usable.
      EXPECT_EQ(obj->col->enabled(), !(door && std::string(c.stored) == "1"));
      const std::string saved = obj->state();
      EXPECT_EQ(saved, c.saved);
      // Saving what was restored from a save gives the same string again.
      InteractiveObject* again = Usable<InteractiveObject>(name + "Again", Vec3(20.0f));
      Restore(*again, saved);
      // Entries are already coloured in the saved string, so a second prefix on loading would show
      // up here.
      EXPECT_EQ(again->state(), saved);
    }
  }
  // The entries end at a second '^', which drops the x.
  EXPECT_EQ(InteractiveObject::GetObservationEntriesFromState("00@0^A_B|C^x"), "A_B|C");
  EXPECT_EQ(InteractiveObject::GetObservationEntriesFromState("00@0"), "");
}

TEST_F(InteractiveObjectTest, AnObjectTheAreaFileDoesNotKnowStaysInert) {
  InteractiveObject* obj = Usable<InteractiveObject>("Unknown", Vec3(0.0f, 0.0f, 1.0f));
  // The collider stays off until a state has been restored.
  EXPECT_FALSE(obj->col->enabled());
  Stand(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(InteractiveButton::ActiveButton(), nullptr);
}

TEST_F(InteractiveObjectTest, ALockedBurningDoorShowsFireAndARestoredOpenDoorIsOpen) {
  Door* burning = Usable<Door>("Burning", Vec3(20.0f), [](Door& d) { d.isFire = true; });
  Restore(*burning, "10Ashes@0^");
  // The object is locked as well, so the fire mark takes precedence over the lock mark.
  EXPECT_EQ(burning->mapMark, MapMarkType::Fire);
  Door* open = Usable<Door>("Open", Vec3(25.0f));
  Restore(*open, "00@1^");
  EXPECT_TRUE(open->isOpen());
  EXPECT_FALSE(open->active);  // an open door is no longer usable
  EXPECT_EQ(open->state(), "00@1^");
}

TEST_F(InteractiveObjectTest, TheMarkupColoursKeywordsOnceAndLeavesAConvertedLineAlone) {
  const std::string once = InteractiveObject::FormatMessage("Needs a <Gas Can>.", false);
  EXPECT_EQ(once, std::string(MSG) + "Needs a " + KEY + "Gas Can" + MSG + ".");
  // The converted line goes in again unchanged; without that, text would gain another colour
  // prefix with each save and load.
  EXPECT_EQ(InteractiveObject::FormatMessage(once, false), once);
  // The second argument selects the <#rrggbb> form of the colour tags in place of [rrggbb].
  EXPECT_EQ(InteractiveObject::FormatMessage("<Half>", true), "<#dddddd><#ffcc33>Half<#dddddd>");
  // The cast picks the overload that takes a list, which hands a null list back as null.
  EXPECT_EQ(InteractiveObject::FormatMessage(static_cast<std::vector<std::string>*>(nullptr), false),
            nullptr);
  // The black variant removes the brackets but gives the keyword no colour of its own.
  EXPECT_EQ(InteractiveObject::FormatMessageBlack("A <key> word"), "[000000]A key word");
}

TEST_F(InteractiveObjectTest, TheIconActivatesOnlyInRangeAndFacing) {
  // An inspection's range is 0.75 and a door's 0.5, measured across the ground.
  InteractiveObject* shelf = Usable<InteractiveObject>("Shelf", Vec3(0.0f, 0.0f, 4.0f));
  Door* door = Usable<Door>("Door", Vec3(6.0f, 0.0f, 4.0f));
  Restore(*shelf, "00@0^A shelf.");
  Restore(*door, "00@0^");
  ASSERT_EQ(shelf->iButton->activateDistance(), 0.75f);
  ASSERT_EQ(door->iButton->activateDistance(), 0.5f);
  struct Case {
    InteractiveObject* obj;
    float distance;  // south of the object
    float turn;      // degrees off facing it
    bool active;
  };
  // Each pair sits on both sides of a limit: 0.7 and 0.8 around the range of 0.75, 84 and 86
  // degrees around the facing limit, 0.45 and 0.6 around the door's 0.5.
  const Case cases[] = {
      {shelf, 0.7f, 0.0f, true},  {shelf, 0.8f, 0.0f, false}, {shelf, 0.6f, 84.0f, true},
      {shelf, 0.6f, 86.0f, false}, {shelf, 0.6f, 180.0f, false}, {door, 0.45f, 0.0f, true},
      {door, 0.6f, 0.0f, false},
  };
  for (const Case& c : cases) {
    const Vec3 at = c.obj->transform().position() - Vec3(0.0f, 0.0f, c.distance);
    const float rad = glm::radians(c.turn);
    // A turn of 0 looks along +z at the object, 90 along +x and 180 straight away from it.
    Stand(at, Vec3(std::sin(rad), 0.0f, std::cos(rad)));
    SCOPED_TRACE(c.obj->gameObject().name() + " at " + std::to_string(c.distance) + ", turned " +
                 std::to_string(c.turn));
    // Selected is the wider condition: it holds in the rows where the icon is not active as well.
    EXPECT_TRUE(c.obj->iButton->selected());
    EXPECT_EQ(InteractiveButton::ActiveButton() == c.obj->iButton.Get(), c.active);
  }
  // Without the facing test any direction will do.
  shelf->testPlayerFacing = false;
  // Runs again after the flag has changed, so that the icon is set up with the new value.
  shelf->OnAreaLoadedComplete();
  Stand(shelf->transform().position() - Vec3(0.0f, 0.0f, 0.6f), Vec3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(InteractiveButton::ActiveButton(), shelf->iButton.Get());
  // Far off the watch ends and the icon waits for a new selection.
  Stand(Vec3(30.0f, 0.0f, -30.0f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(shelf->iButton->selected());
  // Not a measured distance, which would be about 45 from here, but the value an unselected icon
  // reports.
  EXPECT_EQ(shelf->iButton->playerDistance(), 1000.0f);
}

TEST_F(InteractiveObjectTest, DarknessRefusesFirstEvenWhenLocked) {
  InteractiveObject* box = Usable<InteractiveObject>("Box", Vec3(0.0f, 0.0f, 2.0f), [](auto& o) {
    o.lockedMessage = {"Locked tight."};
  });
  Restore(*box, "10Box Key@0^");
  PlayerManager::SetInDarkArea(true);
  box->OnInteract();
  ASSERT_TRUE(WindowOpen());
  ASSERT_EQ(window().messages.size(), 1u);
  // The darkness text comes without the colour prefix that the object's own messages carry.
  EXPECT_EQ(window().messages[0], "It\u2019s too dark to see clearly");
  EXPECT_FALSE(box->hasInspected);
  // The refusal comes before the lock is looked at, so no key is checked.
  EXPECT_FALSE(Logged("checking for key"));
  Confirm();
  // Nothing was seen, so no inspection of the box reaches the objectives.
  EXPECT_EQ(Reports(PlayerAction::Inspect, "Box"), 0);
  PlayerManager::SetInDarkArea(false);
  box->OnInteract();
  ASSERT_TRUE(WindowOpen());
  EXPECT_EQ(window().messages[0], std::string(MSG) + "Locked tight.");
  Confirm();
  EXPECT_EQ(Reports(PlayerAction::TryLock, "Box"), 1);
}

TEST_F(InteractiveObjectTest, ALockedObjectWithoutAMessageReportsTheTryAtOnce) {
  InteractiveObject* box = Usable<InteractiveObject>("Box", Vec3(0.0f, 0.0f, 2.0f));
  Restore(*box, "10Box Key@0^");
  box->OnInteract();
  EXPECT_FALSE(WindowOpen());
  // With no window to close, the report cannot wait for one and is made within OnInteract.
  EXPECT_EQ(Reports(PlayerAction::TryLock, "Box"), 1);
  EXPECT_TRUE(box->locked);
}

TEST_F(InteractiveObjectTest, EntriesAThenBCNeedTwoUsesBeforeTheActionComes) {
  for (PlayerAction own : {PlayerAction::Press, PlayerAction::Inspect}) {
    SCOPED_TRACE(engine::EnumToString(own));
    const std::string name = own == PlayerAction::Press ? "Lever" : "Sign";
    InteractiveObject* obj = Usable<InteractiveObject>(
        name, Vec3(own == PlayerAction::Press ? 0.0f : 5.0f, 0.0f, 2.0f),
        [own](auto& o) { o.action = own; });
    // '|' separates what successive uses show and '_' the pages of one use: first A, then B
    // followed by C.
    Restore(*obj, "00@0^A|B_C");
    obj->OnInteract();
    ASSERT_TRUE(WindowOpen());
    EXPECT_EQ(window().messages, (std::vector<std::string>{std::string(MSG) + "A"}));
    EXPECT_EQ(window().buttonState, MessageButtonState::Close);
    Confirm();
    EXPECT_FALSE(obj->enableAction());
    obj->OnInteract();
    EXPECT_EQ(window().messages,
              (std::vector<std::string>{std::string(MSG) + "B", std::string(MSG) + "C"}));
    EXPECT_EQ(window().buttonState, MessageButtonState::Next);
    SlideIn();
    window().OnAction();
    RunFor(0.5f);
    EXPECT_EQ(window().buttonState, MessageButtonState::Close);
    EXPECT_FALSE(obj->enableAction());
    Confirm();
    // After the last entry a Press object offers its action, while an Inspect object has nothing
    // but its entries and repeats the last.
    EXPECT_EQ(obj->enableAction(), own == PlayerAction::Press);
    // The inspection keeps showing its last entry.
    if (own == PlayerAction::Inspect) {
      obj->OnInteract();
      ASSERT_TRUE(WindowOpen());
      EXPECT_EQ(window().messages[0], std::string(MSG) + "B");
      SlideIn();
      window().OnAction();  // Next
      Confirm();
    }
    // Each finished entry reports one inspection: A and B_C make 2, and the repeated B_C makes 3
    // for the sign.
    EXPECT_EQ(Reports(PlayerAction::Inspect, name), own == PlayerAction::Press ? 2 : 3);
  }
}

TEST_F(InteractiveObjectTest, AnIconPressUsesTheObjectOnceAfterItsDelay) {
  Door* door = Usable<Door>("Door", Vec3(0.0f, 0.0f, 2.0f));
  Restore(*door, "00@0^");
  Stand(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.0f, 0.0f, 1.0f));
  ASSERT_EQ(InteractiveButton::ActiveButton(), door->iButton.Get());
  door->iButton->OnPress();
  door->iButton->OnPress();  // a second press before the use changes nothing
  // One frame is too short for the delay between press and use, so the door is still shut; 0.3 s
  // later it has opened.
  Step();
  EXPECT_FALSE(door->isOpen());
  RunFor(0.3f);
  EXPECT_TRUE(door->isOpen());
  EXPECT_EQ(Reports(PlayerAction::Open, "Door"), 1);
  // The open door is no longer usable, so this press adds no second report.
  door->iButton->OnPress();
  RunFor(0.5f);
  EXPECT_EQ(Reports(PlayerAction::Open, "Door"), 1);
  EXPECT_EQ(door->state(), "01@1^");
}

TEST_F(InteractiveObjectTest, APressDuringThePauseOrOnAHiddenIconDoesNothing) {
  InteractiveObject* obj = Usable<InteractiveObject>("Crate", Vec3(0.0f, 0.0f, 2.0f));
  Restore(*obj, "00@0^A crate.");
  // The same press is tried in a paused game, on a hidden icon and then on a shown one, so the
  // last result proves that the first two were held back.
  Manager::SwitchTo(GameState::InGamePause);
  Press(*obj);
  EXPECT_FALSE(obj->hasInspected);
  Manager::SwitchTo(GameState::Play);
  obj->iButton->Disable(true);
  Press(*obj);
  EXPECT_FALSE(obj->hasInspected);
  obj->iButton->UnHide();
  Press(*obj);
  EXPECT_TRUE(obj->hasInspected);
}

TEST_F(InteractiveObjectTest, AnObjectWithoutAnIconCanStillBeUsedThroughItsActivation) {
  engine::GameObject* go = Make("NoIcon", Vec3(0.0f, 0.0f, 3.0f));
  // Added directly instead of through Usable, so OnActivate has to get along without an icon.
  auto* obj = go->AddComponent<InteractiveObject>();
  obj->action = PlayerAction::Press;
  Restore(*obj, "10Gate Key@0^A plaque.|Another.");
  obj->OnActivate();
  EXPECT_TRUE(WindowOpen());
  Confirm();
  // Clears the lock without the key named in the state.
  obj->RemoteUnlock();
  EXPECT_FALSE(obj->locked);
  obj->SetSleeping(true);
  obj->OnActivate();
  Confirm();
  EXPECT_EQ(obj->entryIndex(), 1);
}

TEST_F(InteractiveObjectTest, TheAngleAroundAnAxisIsSignedAndFiniteForZeroVectors) {
  const Vec3 up(0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(InteractiveButton::AngleAroundAxis(Vec3(0, 0, 1), Vec3(1, 0, 0), up), 90.0f, 1e-3f);
  // The part along the axis is ignored: (-1, 5, 0) counts as (-1, 0, 0), a quarter turn to the
  // negative side.
  EXPECT_NEAR(InteractiveButton::AngleAroundAxis(Vec3(0, 0, 1), Vec3(-1, 5, 0), up), -90.0f, 1e-3f);
  EXPECT_EQ(InteractiveButton::AngleAroundAxis(Vec3(0.0f), Vec3(1, 0, 0), up), 0.0f);
  // A vector along the axis has nothing left once that part is removed, so it gives 0 just as a
  // zero vector does.
  EXPECT_EQ(InteractiveButton::AngleAroundAxis(Vec3(0, 3, 0), Vec3(1, 0, 0), up), 0.0f);
}

TEST_F(InteractiveObjectTest, ThePlayersDeathStopsEveryIconUntilThePlayerStartsAgain) {
  InteractiveObject* obj = Usable<InteractiveObject>("Crate", Vec3(0.0f, 0.0f, 2.0f));
  Restore(*obj, "00@0^A crate.");
  hub().OnPlayerDeath();
  // 0.5 from the crate and facing it would make its icon active if the player were alive.
  Stand(Vec3(0.0f, 0.0f, 1.5f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(obj->iButton->selected());
  EXPECT_EQ(InteractiveButton::ActiveButton(), nullptr);
  // This call lets icons be selected again; the crate's becomes active at the next stand within
  // range.
  PlayerManager::EnablePlayer(false);
  Stand(Vec3(0.0f, 0.0f, 1.45f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(InteractiveButton::ActiveButton(), obj->iButton.Get());
}

TEST_F(InteractiveObjectTest, TheInterfaceMakesIconsTouchTargetsInItsTints) {
  InteractiveState& s = world().System<InteractiveState>();
  EXPECT_TRUE(s.usingEnvironmentButtons);
  // The tints are compared with the interface's own, so recolouring it needs no change here.
  EXPECT_EQ(s.enabledColor, ui().enabledEnvironmentButtonColor);
  EXPECT_EQ(s.disabledColor, ui().disabledEnvironmentButtonColor);
}

}  // namespace
}  // namespace vorlane
