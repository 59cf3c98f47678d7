/*
 * Checks when the touch sticks are visible and that a finger on one produces a movement vector.
 * Visibility depends on three things together: a touch screen, sticks switched on through
 * EnableSticks, and no controller. A controller that appears later hides the sticks and releases
 * the one being held.
 */
#include <gtest/gtest.h>

#include "engine/addons/DeviceServices.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

constexpr const char* STICKS = "Manager/UI/TouchSticks";

class TouchSticksTest : public testing::UIFixture {};

TEST_F(TouchSticksTest, ShownWithTheSticksOnATouchScreenWithoutAController) {
  struct Case {
    bool touchScreen, sticks, controller, shown;
  };
  // Only the first row shows the sticks; each other row breaks at least one of the three
  // conditions.
  const Case cases[] = {
      {true, true, false, true}, {false, true, false, false}, {true, false, false, false},
      {true, true, true, false}, {false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "touch " << c.touchScreen << " sticks " << c.sticks
                                      << " controller " << c.controller);
    // Each case gets a fresh world, so a controller or touch flag from the last one can't leak in.
    // The device service is fetched again afterwards for the same reason.
    Reset(AssetsDir());
    LoadMain();
    auto& devices = world().System<engine::DeviceServices>();
    devices.touchScreen = c.touchScreen;
    if (c.controller) devices.SetJoystickNames({"Pad"});
    RunFor(1.1f);  // the controller watch looks once a second
    ui().EnableSticks(c.sticks);
    EXPECT_EQ(Active(STICKS), c.shown);
  }
}

TEST_F(TouchSticksTest, AFingerOnTheMoveStickMovesAndTheControllerHidesThem) {
  LoadMain();
  world().System<engine::DeviceServices>().touchScreen = true;
  ui().EnableSticks(true);
  ASSERT_TRUE(Active(STICKS));
  engine::GameObject* move = world().Find(std::string(STICKS) + "/MoveStick");
  ASSERT_NE(move, nullptr);
  const auto& ui = world().System<engine::UiSystem>();
  const engine::Vec2 centre = ui.UiToScreen(move->transform().position());
  // Half of 240 is a reach of 120, so an offset of 60 gives 60 / 120 = 0.5.
  input().SetTouch(0, centre + engine::Vec2(0.0f, 60.0f));  // half-way up: the stick is 240 wide
  Step();
  const engine::TouchStick& stick = world().input().Stick("moveStick");
  EXPECT_TRUE(stick.held());
  EXPECT_NEAR(stick.vector().y, 0.5f, 1e-5f);
  EXPECT_NEAR(stick.vector().x, 0.0f, 1e-5f);

  world().System<engine::DeviceServices>().SetJoystickNames({"Pad"});
  RunFor(1.1f);
  EXPECT_FALSE(Active(STICKS));
  EXPECT_FALSE(stick.held());  // a hidden stick lets go
}

}  // namespace
}  // namespace vorlane
