/*
 * Drives two on-screen sticks with scripted touches and mouse input, and reads the result back
 * through the world's input by stick name. A test sets pointer state, calls Step so the sticks
 * take it in, then checks held state and vector with ExpectStick. Touches stay down from frame to
 * frame until they are released, so later steps in a test build on earlier ones.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ManualInputSource.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/OnScreenStick.h"

using engine::OnScreenStick;
using engine::Vec2;
using engine::Vec3;

namespace {

// The default 1280x720 screen: UI (0, 0) is screen (640, 360).
class OnScreenStickTest : public engine::testing::TestWorld {
 protected:
  // The two sticks are far apart, so a pointer on one is well outside the other. A 200 by 200 size
  // gives a radius of 100 pixels, and a vector is the pointer's offset from the centre divided by
  // 100.
  OnScreenStickTest() {
    move = MakeStick("Move", "moveStick", {-500, -200, 0});  // screen centre (140, 160)
    fire = MakeStick("Fire", "fireStick", {500, -200, 0});   // screen centre (1140, 160)
  }

  OnScreenStick* MakeStick(const char* name, const char* stick, Vec3 at) {
    auto* s = MakeWith<OnScreenStick>(name, at);
    s->stick = stick;
    s->size = {200, 200};
    return s;
  }

  const engine::TouchStick& Stick(const char* name) { return world().input().Stick(name); }

  // Compares the components with a small tolerance, and the trace puts the stick's name in a
  // failure message, since one test checks both sticks.
  void ExpectStick(const char* name, bool held, Vec2 v) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Stick(name).held(), held);
    EXPECT_NEAR(Stick(name).vector().x, v.x, 1e-5f);
    EXPECT_NEAR(Stick(name).vector().y, v.y, 1e-5f);
  }

  OnScreenStick* move = nullptr;
  OnScreenStick* fire = nullptr;
};

}  // namespace

TEST_F(OnScreenStickTest, TwoFingersHoldTwoSticksUntilEachLifts) {
  // The offset from (140, 160) is (50, 0), which gives (0.5, 0). The second touch is 90 above its
  // centre, which gives (0, 0.9).
  input().SetTouch(0, {190, 160}, 0.5f);  // half-way right on the move stick
  input().SetTouch(1, {1140, 250});       // near the fire stick's top
  Step();
  ExpectStick("moveStick", true, {0.5f, 0.0f});
  EXPECT_FLOAT_EQ(Stick("moveStick").pressure(), 0.5f);
  ExpectStick("fireStick", true, {0.0f, 0.9f});

  // Dragged past the rim: full tilt, the knob stays on the rim.
  auto* knob = Make("Knob");
  knob->transform().SetParent(&move->transform());
  move->knob = &knob->transform();
  // The finger is 400 above the centre, four times the radius. The vector is cut to length 1 and
  // the knob to 100 above the stick's centre: -200 + 100 = -100 in UI space.
  input().SetTouch(0, {140, 560});
  Step();
  ExpectStick("moveStick", true, {0.0f, 1.0f});
  EXPECT_EQ(move->knobPosition(), Vec2(-500, -100));
  EXPECT_EQ(knob->transform().localPosition(), Vec3(0, 100, 0));

  // Lifting finger 0 recentres the knob and clears its stick, while finger 1 goes on holding the
  // other.
  input().ReleaseTouch(0);
  Step();
  EXPECT_EQ(knob->transform().localPosition(), Vec3(0, 0, 0));
  ExpectStick("moveStick", false, {0, 0});
  EXPECT_FALSE(move->held());
  ExpectStick("fireStick", true, {0.0f, 0.9f});
}

TEST_F(OnScreenStickTest, AFingerMustGoDownOnTheStick) {
  // Screen centre is outside both sticks, so this finger belongs to neither and sliding onto one
  // later does not claim it.
  input().SetTouch(3, {640, 360});
  Step();
  input().SetTouch(3, {140, 160});  // slides onto it
  Step();
  ExpectStick("moveStick", false, {0, 0});
  // A second finger going down on a stick another finger holds does not take it over.
  input().SetTouch(4, {140, 200});
  Step();
  // Had finger 5 taken over, the vector would be (-0.4, 0); finger 4 at 40 above the centre still
  // gives (0, 0.4).
  input().SetTouch(5, {100, 160});
  Step();
  ExpectStick("moveStick", true, {0.0f, 0.4f});
  EXPECT_EQ(move->pointer(), 4);
}

TEST_F(OnScreenStickTest, MouseHoldsAStickWhenNoFingerIsDown) {
  input().SetMousePosition({1040, 160});
  input().SetMouseButton(0, true);
  Step();
  ExpectStick("fireStick", true, {-1.0f, 0.0f});
  input().SetMousePosition({1140, 110});
  Step();
  ExpectStick("fireStick", true, {0.0f, -0.5f});
  input().SetMouseButton(0, false);
  Step();
  ExpectStick("fireStick", false, {0, 0});
}

TEST_F(OnScreenStickTest, ATapShorterThanAFrameStillMovesOnceAndAHiddenStickLetsGo) {
  // The touch begins and ends before a Step runs. It must still count as held for one frame, with
  // (230 - 140) / 100 = 0.9, and be gone on the next.
  input().SetTouch(0, {230, 160});
  input().ReleaseTouch(0);
  Step();
  ExpectStick("moveStick", true, {0.9f, 0.0f});
  Step();
  ExpectStick("moveStick", false, {0, 0});

  input().SetTouch(1, {140, 60});
  Step();
  ExpectStick("moveStick", true, {0.0f, -1.0f});
  // Deactivating lets go at once, before a frame runs. Finger 1 is still down, so the Step after
  // it checks that the hidden stick does not take it again.
  move->gameObject().SetActive(false);
  ExpectStick("moveStick", false, {0, 0});
  Step();
  ExpectStick("moveStick", false, {0, 0});
}
