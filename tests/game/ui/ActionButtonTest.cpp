/*
 * Puts a player beside inspectable signs and checks what the shared action button offers, how it
 * looks and whether it takes a press. With nothing in reach the button is in melee mode; a sign in
 * reach takes the button over, and a tap then inspects that sign instead of swinging. Offers
 * arrive either by letting time run or by calling EnableAction directly. The tests read a static
 * current offer, the icon's alpha and the collider's enabled state. Fades and reach checks need
 * time to pass, hence the RunFor calls before most of those reads.
 */
#include <gtest/gtest.h>

#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/ui/ActionButton.h"
#include "game/world/InspectableObject.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class ActionButtonTest : public testing::WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    ASSERT_NE(ActionButton::instance(), nullptr);
    // The player starts at the origin. The signs are placed at small positive z from here, so
    // their distances can be read straight from their coordinates.
    Stand(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
  }
  ActionButton& button() { return *ActionButton::instance(); }
  float IconAlpha() { return button().actionIcon->alpha(); }
  bool IconShown() { return button().actionIcon->enabled(); }
  bool TakesPresses() { return button().GetComponent<engine::WidgetCollider>()->enabled(); }
  // A touch on the button: the finger goes down and comes up.
  void Tap() {
    button().OnPress(true);
    button().OnPress(false);
  }
  InspectableObject* Sign(const std::string& name, Vec3 at) {
    auto* sign = Usable<InspectableObject>(name, at);
    // The sign's name goes into its message, so the text in the window tells which sign was used.
    Restore(*sign, "00@0^" + name + " says hello.");
    return sign;
  }
};

TEST_F(ActionButtonTest, WithNothingNearItMeleesOnceThenComesBackAfterTheCooldown) {
  EXPECT_TRUE(button().meleeActive());
  EXPECT_EQ(button().iconName(), "action button - melee icon");
  EXPECT_TRUE(IconShown());
  EXPECT_NEAR(IconAlpha(), 1.0f, 1e-3f);

  // The log is compared with this earlier count, so swings logged before the tap do not matter.
  const int swings = log().Count("OnMeleeKnockback");
  Tap();
  EXPECT_EQ(log().Count("OnMeleeKnockback"), swings + 1);
  EXPECT_FALSE(TakesPresses());
  RunFor(0.15f);
  EXPECT_NEAR(IconAlpha(), button()._disabledAlpha, 1e-3f);
  EXPECT_FALSE(IconShown()) << "nothing is offered: the icon hides";
  Tap();
  EXPECT_EQ(log().Count("OnMeleeKnockback"), swings + 1) << "a dimmed button takes no press";

  // 0.15 s of the cooldown has already run, so this ends about 0.35 s past its end and leaves room
  // for the icon to return.
  RunFor(button().meleeCooldown + 0.2f);
  EXPECT_TRUE(button().meleeActive());
  EXPECT_TRUE(IconShown());
  EXPECT_TRUE(TakesPresses());
}

TEST_F(ActionButtonTest, ItOffersTheNearestObjectsActionUsesItAndGoesBackToMeleeWhenItLeaves) {
  // Measured from the origin, this one is about 0.67 away and the next about 0.46, so NearSign
  // should win.
  InspectableObject* far = Sign("FarSign", Vec3(0.3f, 0.0f, 0.6f));
  InspectableObject* near = Sign("NearSign", Vec3(-0.1f, 0.0f, 0.45f));
  RunFor(0.5f);
  // Both signs must be active first, otherwise the nearer one would win for lack of a rival.
  ASSERT_TRUE(near->iButton->activated());
  ASSERT_TRUE(far->iButton->activated());
  EXPECT_EQ(ActionButton::iButton(), near->iButton.Get());
  EXPECT_FALSE(button().meleeActive());
  EXPECT_EQ(button().iconName(), "action button - inspect icon");
  EXPECT_TRUE(IconShown());
  EXPECT_TRUE(TakesPresses());

  Tap();
  RunFor(0.5f);
  EXPECT_TRUE(WindowOpen());
  EXPECT_NE(window().messageWindowLabel->text().find("NearSign says hello."), std::string::npos);
  Confirm();
  EXPECT_EQ(Reports(PlayerAction::Inspect, "NearSign"), 1);
  EXPECT_EQ(Reports(PlayerAction::Inspect, "FarSign"), 0);

  // Walking away: nothing is offered, the object's icon goes and melee mode returns.
  Stand(Vec3(0.0f, 0.0f, -8.0f), Vec3(0.0f, 0.0f, -1.0f));
  RunFor(0.5f);
  EXPECT_EQ(ActionButton::iButton(), nullptr);
  EXPECT_TRUE(button().meleeActive());
  EXPECT_EQ(button().iconName(), "action button - melee icon");
}

TEST_F(ActionButtonTest, TheNearerOfferStaysAndAnEqualOneReplacesIt) {
  // About 0.54 from the player. SignB below is at about 0.67, and SignC mirrors this position in
  // x, which gives it the same distance.
  InspectableObject* a = Sign("SignA", Vec3(-0.2f, 0.0f, 0.5f));
  RunFor(0.5f);
  ASSERT_EQ(ActionButton::iButton(), a->iButton.Get());
  // Farther: refused while the nearer one is offered.
  InspectableObject* b = Sign("SignB", Vec3(0.3f, 0.0f, 0.6f));
  RunFor(0.5f);
  EXPECT_EQ(ActionButton::iButton(), a->iButton.Get());
  // The same distance: the new one replaces it.
  InspectableObject* c = Sign("SignC", Vec3(0.2f, 0.0f, 0.5f));
  RunFor(0.5f);
  // The next step tests a tie. If the distances differed, it would test the nearer-wins rule
  // instead.
  ASSERT_NEAR(c->iButton->playerDistance(), a->iButton->playerDistance(), 1e-4f);
  // Either equal sign may hold the offer by now, so the offer is made by hand to fix which one
  // came last.
  button().EnableAction(c->iButton.Get());
  EXPECT_EQ(ActionButton::iButton(), c->iButton.Get());
  // The offered one going out of reach hands the offer to one still in reach.
  c->transform().SetPosition(Vec3(0.2f, 0.0f, 5.0f));
  RunFor(0.5f);
  // SignA and SignB are both still in reach, and the test accepts either as the new holder.
  EXPECT_NE(ActionButton::iButton(), c->iButton.Get());
  EXPECT_NE(ActionButton::iButton(), nullptr);
  (void)b;
}

TEST_F(ActionButtonTest, HiddenGraphicsTakeNoOfferAndComeBackWithTheOfferWhenAsked) {
  InspectableObject* sign = Sign("Sign", Vec3(-0.1f, 0.0f, 0.45f));
  RunFor(0.5f);
  ASSERT_EQ(ActionButton::iButton(), sign->iButton.Get());
  button().DisableGraphics();
  EXPECT_TRUE(button().actionHidden());
  EXPECT_FALSE(TakesPresses());
  RunFor(0.3f);
  EXPECT_NEAR(IconAlpha(), 0.0f, 1e-3f);
  button().EnableAction(sign->iButton.Get());
  EXPECT_FALSE(button().buttonEnabled()) << "hidden: no offer is taken";

  struct Case {
    bool enableAction;
    bool offered;
  };
  // The order matters. The first case brings the graphics back without the offer, so the loop
  // offers the sign again before the second case, which needs an offer to bring back.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    button().DisableGraphics();
    button().EnableGraphics(c.enableAction);
    EXPECT_FALSE(button().actionHidden());
    EXPECT_EQ(ActionButton::iButton() == sign->iButton.Get(), c.offered);
    if (!c.offered) {
      button().EnableAction(sign->iButton.Get());
      RunFor(0.5f);
    }
  }
  RunFor(0.5f);
  EXPECT_TRUE(TakesPresses());
  EXPECT_NEAR(IconAlpha(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace vorlane
