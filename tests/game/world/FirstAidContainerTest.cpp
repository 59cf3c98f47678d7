/*
 * Checks a first aid box from the question it asks to the health it gives and the state it saves.
 * Box builds one with or without a lid clip, Restore fills or empties it, and UseAndAnswer presses
 * it, answers its window and waits for the result. Health, the message window and the count of
 * played sounds are shared by the boxes of a test, so health is set before each use and sounds are
 * compared with an earlier count.
 */
#include <memory>
#include <string>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "game/combat/Health.h"
#include "game/world/FirstAidContainer.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;
using Amount = FirstAidContainer::HealthRestorationAmount;

class FirstAidContainerTest : public testing::WorldObjectFixture {
 protected:
  // A box with its lid clip "open" (0.5 s) unless `withClip` is false.
  FirstAidContainer* Box(const std::string& name, float x, Amount amount, bool staysFull,
                         bool withClip = true) {
    return Usable<FirstAidContainer>(name, Vec3(x, 0.0f, 3.0f), [&](FirstAidContainer& b) {
      b.restoreAmount = amount;
      b.staysFull = staysFull;
      b.healConfirmationMessage = "Use the <First Aid>?";
      b.openSound = "SndDoorOpen";
      // Leaves before the Animation is added, so thisAnimation stays unset and the box has to work
      // without one.
      if (!withClip) return;
      auto* a = b.gameObject().AddComponent<engine::Animation>();
      auto c = std::make_shared<engine::AnimClip>();
      c->name = "open";
      c->length = 0.5f;
      // The empty path moves the box itself, from y 0 to 0.2, so its height tells whether the lid
      // clip has been applied.
      c->curves.push_back({"", engine::CurveProperty::Position,
                           {{0.0f, Vec3(x, 0.0f, 3.0f)}, {0.5f, Vec3(x, 0.2f, 3.0f)}}});
      a->AddClip(c, "open");
      b.thisAnimation.Reset(a);
    });
  }
  Health& health() { return *PlayerManager::playerHealth(); }
  // Returns the piece between '@' and '^'. For "00@1^" these are at 2 and 4, so one character from
  // index 3 is taken, "1".
  static std::string Own(const InteractiveObject& o) {
    const std::string s = o.state();
    const size_t at = s.find('@');
    return s.substr(at + 1, s.find('^') - at - 1);
  }
  // Uses the box and answers its question.
  void UseAndAnswer(FirstAidContainer& box, bool yes) {
    Press(box);
    SlideIn();
    // A failed assertion ends this helper but not the test that called it.
    ASSERT_TRUE(WindowOpen());
    if (yes)
      window().OnConfirm();
    else
      window().OnCancel();
    RunFor(1.5f);
  }
};

TEST_F(FirstAidContainerTest, HealsItsPortionThenEmptiesOrStaysFull) {
  // Without regeneration health changes through the box alone, which lets the checks ask for exact
  // numbers although time passes.
  health().SetRegen(0.0f);
  const int max = static_cast<int>(health().maxHealth());
  struct Case {
    Amount amount;
    bool staysFull;
    bool withClip;
    int healed;  // from a fifth of the maximum
  };
  // With a maximum of 100 the start is 20: a quarter gives 45, a half 70, and a full portion stops
  // at 100 instead of reaching 120.
  const Case cases[] = {
      {Amount::Quarter, false, true, max / 5 + max / 4},
      {Amount::Half, true, true, max / 5 + max / 2},
      {Amount::Full, false, true, max},
      // A box without a lid clip heals all the same.
      {Amount::Half, false, false, max / 5 + max / 2},
  };
  float x = -12.0f;
  for (const Case& c : cases) {
    // The last digit tells the case apart: 3 stays full with a clip, 1 empties with a clip, 0
    // empties without one.
    SCOPED_TRACE(static_cast<int>(c.amount) * 10 + c.staysFull * 2 + c.withClip);
    // Gives positions -8, -4, 0 and 4, which keeps the boxes apart and their names distinct.
    x += 4.0f;
    FirstAidContainer* box =
        Box("Box" + std::to_string(static_cast<int>(x)), x, c.amount, c.staysFull, c.withClip);
    Restore(*box, "00@1^");
    ASSERT_TRUE(box->isActive());
    health().SetHealth(max / 5);
    const int heals = PlayedClip("SndPlayerHeal");
    UseAndAnswer(*box, true);
    EXPECT_EQ(health().health(), c.healed);
    EXPECT_EQ(PlayedClip("SndPlayerHeal"), heals + 1);
    EXPECT_EQ(box->empty(), !c.staysFull);
    EXPECT_EQ(box->isActive(), c.staysFull);
    EXPECT_EQ(Own(*box), c.staysFull ? "1" : "0");
  }
}

TEST_F(FirstAidContainerTest, ANoKeepsTheBoxFullAndAtFullHealthOnlyTheMessageShows) {
  health().SetRegen(0.0f);
  FirstAidContainer* box = Box("Kit", 0.0f, Amount::Full, false);
  Restore(*box, "00@1^");
  health().SetHealth(30);
  UseAndAnswer(*box, false);
  EXPECT_EQ(health().health(), 30);
  EXPECT_FALSE(box->empty());
  EXPECT_FALSE(box->iButton->hidden);

  // At full health the press brings a plain message instead of the question, and closing it costs
  // the box nothing.
  health().SetHealth(static_cast<int>(health().maxHealth()));
  const int heals = PlayedClip("SndPlayerHeal");
  Press(*box);
  SlideIn();
  ASSERT_TRUE(WindowOpen());
  ASSERT_EQ(window().messages.size(), 1u);
  // The keyword took its colour and lost its brackets.
  EXPECT_NE(window().messages[0].find("You feel fine and don't need "), std::string::npos);
  EXPECT_NE(window().messages[0].find("First Aid"), std::string::npos);
  EXPECT_EQ(window().messages[0].find('<'), std::string::npos);
  Confirm();
  EXPECT_FALSE(box->empty());
  EXPECT_TRUE(box->isActive());
  EXPECT_FALSE(box->iButton->hidden);
  EXPECT_EQ(PlayedClip("SndPlayerHeal"), heals);
}

TEST_F(FirstAidContainerTest, ARefillingBoxIsUsableAgainAfterItsTimeAndSavesFull) {
  health().SetRegen(0.0f);
  for (bool withClip : {true, false}) {
    SCOPED_TRACE(withClip);
    FirstAidContainer* box =
        Box(withClip ? "Cabinet" : "Shelf", withClip ? -3.0f : 3.0f, Amount::Quarter, true,
            withClip);
    Restore(*box, "00@1^");
    health().SetHealth(10);
    UseAndAnswer(*box, true);
    EXPECT_TRUE(box->iButton->hidden);
    // Saved right after the use it comes back full and usable.
    FirstAidContainer* copy = Box(withClip ? "CabinetCopy" : "ShelfCopy",
                                  withClip ? -6.0f : 6.0f, Amount::Quarter, true, withClip);
    // The state is taken while the first box still hides its icon, so the wait for the refill is
    // not carried into the copy.
    Restore(*copy, box->state());
    EXPECT_FALSE(copy->empty());
    EXPECT_TRUE(copy->isActive());

    // The icon is still hidden when refillTime has run and is back once unhideDelay has followed
    // it.
    RunFor(box->refillTime);
    EXPECT_TRUE(box->iButton->hidden);
    RunFor(FirstAidContainer::unhideDelay);
    EXPECT_FALSE(box->iButton->hidden);
    health().SetHealth(10);
    UseAndAnswer(*box, true);
    EXPECT_GT(health().health(), 10);
  }
}

TEST_F(FirstAidContainerTest, AnEmptyBoxRestoresOpenAndShutOff) {
  FirstAidContainer* box = Box("Used", 0.0f, Amount::Half, false);
  Restore(*box, "00@0^");
  EXPECT_TRUE(box->empty());
  EXPECT_FALSE(box->isActive());
  EXPECT_EQ(Own(*box), "0");
  // 0.2 is the last key of the lid clip, reached here without a use.
  EXPECT_NEAR(box->transform().position().y, 0.2f, 1e-3f);
}

}  // namespace
}  // namespace vorlane
