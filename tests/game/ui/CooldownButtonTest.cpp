/*
 * Checks the cooldown button on its own, without the game's interface. SetAction gives it an icon
 * name, a callback and a cooldown; a press runs the callback and starts the cooldown. The tests
 * then disable or hide the button at different moments and check that a later Enable makes it
 * ready again.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetGroup.h"
#include "game/ui/CooldownButton.h"

namespace vorlane {
namespace {

// A bare button: its group, outline and icon, and a count of the action's runs.
class CooldownButtonTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    engine::GameObject* go = Make("Button");
    // The object stays inactive while its parts are attached, so the button becomes active with
    // its outline and icon already in place.
    go->SetActive(false);
    group_ = go->AddComponent<engine::WidgetGroup>();
    button_ = go->AddComponent<CooldownButton>();
    button_->buttonOutline = MakeWith<engine::Image>("Outline");
    button_->actionIcon = MakeWith<engine::Image>("Icon");
    go->SetActive(true);
    Step();
  }
  void Arm(float cd) { button_->SetAction("melee", [this] { ++runs_; }, cd, true); }
  CooldownButton& button() { return *button_; }
  engine::WidgetGroup* group_ = nullptr;
  CooldownButton* button_ = nullptr;
  int runs_ = 0;
};

TEST_F(CooldownButtonTest, MadeHiddenAndDisabledUntilAnActionIsSet) {
  EXPECT_FALSE(button().actionReady());
  EXPECT_FLOAT_EQ(group_->alpha, 0.0f);
  // No action is set yet, so this press must do nothing.
  button().OnPress();
  EXPECT_EQ(runs_, 0);
  Arm(1.0f);
  EXPECT_TRUE(button().actionReady());
  EXPECT_EQ(button().actionIcon->spriteName(), "melee");
}

TEST_F(CooldownButtonTest, DisablingDuringACooldownLetsItFinishWithoutEnabling) {
  Arm(1.0f);
  button().OnPress();
  EXPECT_EQ(runs_, 1);
  RunFor(0.3f);
  button().Disable(false);
  // 1.3 s have now passed since the press, more than the 1 s cooldown. The cooldown is over, yet
  // the button stays off because it was disabled meanwhile.
  RunFor(1.0f);
  EXPECT_FALSE(button().inCooldown);
  EXPECT_FALSE(button().actionReady());
  button().Enable();
  EXPECT_TRUE(button().actionReady());
}

TEST_F(CooldownButtonTest, DisableWithHideHidesAtOnce) {
  Arm(1.0f);
  RunFor(0.3f);
  button().Disable(true);
  // No frame runs between the call and this check, so hiding cannot rely on a fade.
  EXPECT_FLOAT_EQ(group_->alpha, 0.0f);
  EXPECT_TRUE(button().hidden());
  EXPECT_FALSE(group_->interactable);
}

TEST_F(CooldownButtonTest, ACooldownHiddenMidwayCanBeEnabledAfterwards) {
  Arm(1.0f);
  button().OnPress();
  RunFor(0.2f);
  button().EnableActionObjects(false, true, false);  // hidden while it refills
  // About 0.8 s of the cooldown was left. Two frames are enough here because hiding the button
  // ends the cooldown early.
  Step(2);
  EXPECT_FALSE(button().inCooldown);
  button().Enable();
  EXPECT_TRUE(button().actionReady());
}

}  // namespace
}  // namespace vorlane
