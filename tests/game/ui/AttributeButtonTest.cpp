/*
 * Checks a button that spends attribute points on one stat, here Aim. Setup takes a level and the
 * points left, and from these come the label text and whether the button can be pressed. A click
 * works on the player's record, so the last test sets that record up before calling Setup with
 * matching values. The icon's tint follows the on/off switch and needs time to reach the enabled
 * colour.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetCollider.h"
#include "game/player/PlayerManager.h"
#include "game/ui/AttributeButton.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

class AttributeButtonTest : public testing::UIFixture {
 protected:
  void SetUp() override {
    LoadMain();
    engine::GameObject* go = Make("Aim");
    go->AddComponent<engine::WidgetCollider>();
    button_ = go->AddComponent<AttributeButton>();
    button_->attributeType = BaseStatType::Aim;
    button_->pointLabel = MakeWith<engine::Label>("Points");
    engine::GameObject* icon = Make("Icon");
    icon->transform().SetParent(&go->transform(), false);
    button_->icon = icon->AddComponent<engine::Image>();
  }
  AttributeButton* button_ = nullptr;
};

TEST_F(AttributeButtonTest, ShowsTheLevelAndIsPressableOnlyWithPointsBelowTheTop) {
  struct Case {
    int level, points;
    const char* text;
    bool pressable;
  };
  // Levels 5 and 6 both read MAX and refuse presses even with points left, so the top is 5 and
  // anything above it counts as the top. Level 3 with no points is below the top but still cannot
  // be pressed.
  const Case cases[] = {{0, 1, "0", true}, {4, 2, "4", true}, {3, 0, "3", false},
                        {5, 3, "MAX", false}, {6, 1, "MAX", false}};
  for (const Case& c : cases) {
    button_->Setup(c.level, c.points);
    EXPECT_EQ(button_->pointLabel->text(), c.text) << c.level;
    EXPECT_EQ(button_->pressable(), c.pressable) << c.level << " " << c.points;
  }
}

TEST_F(AttributeButtonTest, AClickSpendsOnceAndTheTintFollowsTheSwitch) {
  PlayerData& record = *PlayerManager::playerData();
  record.attributePoints = 1;
  const int aim = record.aim();
  button_->Setup(aim, 1);
  button_->OnClick();
  EXPECT_EQ(record.aim(), aim + 1);
  EXPECT_EQ(record.attributePoints, 0);
  EXPECT_FALSE(button_->pressable());
  // The single point is gone, so this second click must leave the level alone.
  button_->OnClick();
  EXPECT_EQ(record.aim(), aim + 1);

  button_->SetEnableButton(false);  // already off: at once
  EXPECT_EQ(button_->icon->color, button_->disabledColor);
  button_->SetEnableButton(true);
  EXPECT_TRUE(button_->pressable());
  // Unlike the switch-off above, the enabled colour is checked after a short wait, which gives the
  // tint time to change.
  RunFor(0.2f);
  EXPECT_EQ(button_->icon->color, button_->enabledColor);
}

}  // namespace
}  // namespace vorlane
