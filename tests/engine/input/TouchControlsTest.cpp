/*
 * Checks the two on-screen controls directly, without an Input or a source around them. A
 * TouchStick takes a vector and a pressure and limits both; a TouchButton turns its pressed state
 * into down and up edges, which change only when BeginFrame is called. Disabling either control
 * hides what it holds without erasing it.
 */
#include <gtest/gtest.h>

#include "engine/input/TouchButton.h"
#include "engine/input/TouchStick.h"

namespace engine {
namespace {

TEST(TouchStick, TiltIsTheVectorLengthUpToOne) {
  struct Case {
    Vec2 in;
    float tilt;
  };
  // The last two inputs are longer than 1: {6, 8} has length 10 and {1, 1} about 1.41, and both
  // must be cut to 1.
  for (const Case& c : {Case{{0, 0}, 0.0f}, Case{{0.3f, 0.4f}, 0.5f}, Case{{-1, 0}, 1.0f},
                        Case{{6, 8}, 1.0f}, Case{{1, 1}, 1.0f}}) {
    TouchStick stick("moveStick");
    stick.SetValue(c.in, 0.5f);
    SCOPED_TRACE(::testing::Message() << c.in.x << ", " << c.in.y);
    EXPECT_NEAR(stick.tilt(), c.tilt, 1e-6);
    EXPECT_LE(glm::length(stick.vector()), 1.0f + 1e-6f);
    // True for {0, 0} as well: being held depends on a value having been set, not on its length.
    EXPECT_TRUE(stick.held());
  }
  TouchStick stick("s");
  stick.SetValue({6, 8}, 1.0f);
  EXPECT_NEAR(stick.vector().x, 0.6f, 1e-6);  // direction kept when cut to length 1
  EXPECT_NEAR(stick.vector().y, 0.8f, 1e-6);
}

TEST(TouchStick, PressureStaysInRangeAndGoesWithTheFinger) {
  TouchStick stick("fireStick");
  EXPECT_EQ(stick.name(), "fireStick");
  stick.SetValue({1, 0}, 0.7f);
  EXPECT_FLOAT_EQ(stick.pressure(), 0.7f);
  stick.SetValue({1, 0}, 4.0f);
  EXPECT_FLOAT_EQ(stick.pressure(), 1.0f);
  stick.SetValue({1, 0}, -1.0f);
  EXPECT_FLOAT_EQ(stick.pressure(), 0.0f);
  // Sets a pressure other than zero again, since the step before left it at 0 and Release would
  // have nothing to clear.
  stick.SetValue({1, 0}, 0.7f);
  stick.Release();
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.vector(), Vec2(0, 0));
  EXPECT_EQ(stick.tilt(), 0.0f);
  EXPECT_EQ(stick.pressure(), 0.0f);
}

TEST(TouchStick, DisabledReadsZeroAndComesBackWhenEnabled) {
  TouchStick stick("moveStick");
  stick.SetValue({0, -1}, 0.9f);
  stick.enabled = false;
  EXPECT_EQ(stick.vector(), Vec2(0, 0));
  EXPECT_EQ(stick.tilt(), 0.0f);
  EXPECT_EQ(stick.pressure(), 0.0f);
  EXPECT_FALSE(stick.held());
  // Nothing is set again here, so the old values must have been kept while the stick was disabled.
  stick.enabled = true;
  EXPECT_EQ(stick.vector(), Vec2(0, -1));
  EXPECT_FLOAT_EQ(stick.pressure(), 0.9f);
}

TEST(TouchButton, EdgesPerFrameAndDisabledReadsNothing) {
  TouchButton button("melee");
  button.SetPressed(true);
  button.BeginFrame();
  EXPECT_TRUE(button.pressed());
  EXPECT_TRUE(button.down());
  // A second frame with no change: pressed stays, but the down edge lasts for one frame only.
  button.BeginFrame();
  EXPECT_TRUE(button.pressed());
  EXPECT_FALSE(button.down());
  button.enabled = false;
  EXPECT_FALSE(button.pressed());
  // Enabled again before the release, so that the up edge can be read.
  button.enabled = true;
  button.SetPressed(false);
  button.BeginFrame();
  EXPECT_TRUE(button.up());
  EXPECT_FALSE(button.pressed());
  button.BeginFrame();
  EXPECT_FALSE(button.up());

  button.SetPressed(true);
  button.BeginFrame();
  // Disabled after the edge was made, which shows that down is masked when read.
  button.enabled = false;
  EXPECT_FALSE(button.down());
}

}  // namespace
}  // namespace engine
