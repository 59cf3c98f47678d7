/*
 * Checks the scalar helpers: rounding, angles in degrees, interpolation, and smoothing that
 * carries a velocity between calls. Exact comparison is used where a result must land on a given
 * value, and a tolerance where float arithmetic may differ slightly. The smoothing tests reset or
 * watch the velocity variable, since each call reads and rewrites it.
 */
#include "engine/base/Mathf.h"

#include <cmath>

#include <gtest/gtest.h>

namespace engine::mathf {
namespace {

TEST(MathfTest, RoundingHalvesToEven) {
  struct Case {
    float in;
    float out;
  };
  // Both signs are listed because adding a half and flooring would fail on 2.5 and -1.5. The
  // result for -0.5 may be negative zero, which compares equal to 0.
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},    {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-3.7f, -4}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
  EXPECT_EQ(FloorToInt(-2.5f), -3);
  EXPECT_EQ(FloorToInt(2.9f), 2);
  EXPECT_EQ(CeilToInt(-2.5f), -2);
  EXPECT_EQ(CeilToInt(2.1f), 3);
}

TEST(MathfTest, AnglesWrapTheShortWay) {
  struct Case {
    float a, b, delta;
  };
  // Differences fall in (-180, 180]: 190 becomes 190 - 360 = -170, and both half turns come out as
  // +180.
  for (Case c : {Case{0, 190, -170}, Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 180, 180},
                 Case{0, -180, 180}, Case{720, 45, 45}}) {
    EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
  }
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);  // not wrapped back to 0
  // The blend factor is clamped to 1, giving 350 + 20 = 370.
  EXPECT_NEAR(LerpAngle(350, 10, 5.0f), 370.0f, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  // A step larger than the 20 degrees left returns the target as given, 10 and not 370.
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 30), 10.0f, 1e-4f);
}

TEST(MathfTest, ScalarHelpers) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.1f), -1.0f);
  EXPECT_EQ(Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Lerp(0, 10, -1), 0.0f);
  EXPECT_EQ(LerpUnclamped(0, 10, 2), 20.0f);
  // Equal ends would divide by zero, so the answer is fixed at 0.
  EXPECT_EQ(InverseLerp(2, 2, 5), 0.0f);
  EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
  EXPECT_NEAR(Repeat(-1, 3), 2.0f, 1e-6f);
  EXPECT_NEAR(Repeat(7.5f, 3), 1.5f, 1e-6f);
  // The value rises to 2 and falls back over a period of 4, so 3 and 5 both give 1.
  EXPECT_NEAR(PingPong(3, 2), 1.0f, 1e-6f);
  EXPECT_NEAR(PingPong(5, 2), 1.0f, 1e-6f);
  EXPECT_EQ(SmoothStep(0, 10, 0.5f), 5.0f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10.
  EXPECT_NEAR(SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
  EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(MoveTowards(0, -10, 30), -10.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathfTest, SmoothDampCriticallyDampedStep) {
  // omega = 2, x = 0.2, e = 1 / 1.22108.
  float v = 0.0f;
  // The output is 10 - (10 + 2) * e = 0.172634 and the new velocity is 2 * 2 * e = 3.275788.
  EXPECT_NEAR(SmoothDamp(0, 10, v, 1.0f, INFINITY_F, 0.1f), 0.172634f, 1e-5f);
  EXPECT_NEAR(v, 3.275788f, 1e-5f);
  // Top speed 5 over smooth time 1: the target is taken as 5 away.
  v = 0.0f;
  EXPECT_NEAR(SmoothDamp(0, 10, v, 1.0f, 5.0f, 0.1f), 0.086317f, 1e-5f);
  EXPECT_NEAR(v, 1.637894f, 1e-5f);
  // Smooth time below 0.0001 counts as 0.0001.
  float v1 = 0.0f, v2 = 0.0f;
  EXPECT_EQ(SmoothDamp(0, 1, v1, 0.0f, INFINITY_F, 1e-5f),
            SmoothDamp(0, 1, v2, 0.0001f, INFINITY_F, 1e-5f));
  // Overshoot stops on the target.
  v = 10.0f;
  // Without the stop, a velocity of 10 would carry the value to about 0.82 in this step.
  EXPECT_EQ(SmoothDamp(0, 0.01f, v, 1.0f, INFINITY_F, 0.1f), 0.01f);
  EXPECT_EQ(v, 0.0f);
}

TEST(MathfTest, SmoothDampAtZeroStepKeepsState) {
  // current == target is where the plain formula computes 0 / 0.
  for (float start : {0.0f, -4.0f}) {
    float v = -1.5f;
    EXPECT_EQ(SmoothDamp(start, start, v, 0.3f, 10.0f, 0.0f), start);
    EXPECT_EQ(v, -1.5f);
    EXPECT_EQ(SmoothDamp(start, start + 3, v, 0.3f, INFINITY_F, 0.0f), start);
    EXPECT_EQ(v, -1.5f);
    EXPECT_EQ(SmoothDampAngle(start, start + 90, v, 0.3f, INFINITY_F, 0.0f), start);
    EXPECT_EQ(v, -1.5f);
  }
}

TEST(MathfTest, SmoothDampAngleGoesTheShortWay) {
  float v = 0.0f;
  // The target is taken as 370, so value and velocity both go up; smoothing the raw numbers would
  // head down to 10.
  float out = SmoothDampAngle(350, 10, v, 0.5f, INFINITY_F, 0.1f);
  EXPECT_GT(out, 350.0f);
  EXPECT_GT(v, 0.0f);
}

TEST(MathfTest, SpringLerpStepsPerMillisecond) {
  EXPECT_EQ(SpringLerp(10, 0), 0.0f);
  EXPECT_EQ(SpringLerp(10, -1), 0.0f);
  // 1.5 and 2.5 milliseconds both round to two steps.
  EXPECT_NEAR(SpringLerp(10, 0.0015f), 0.0199f, 1e-7f);
  // Each step closes 10 / 1000 of the gap, so two leave 0.99 * 0.99 and the result is 0.0199.
  EXPECT_NEAR(SpringLerp(10, 0.0025f), 0.0199f, 1e-7f);
  // A thirtieth of a second is 33.3 milliseconds, which rounds to 33 steps of 0.008.
  EXPECT_NEAR(SpringLerp(8, 1.0f / 30), 1.0 - std::pow(1.0 - 0.008, 33), 1e-6);
  // Stepped in float, it settles just short of 1.
  EXPECT_NEAR(SpringLerp(8, 100.0f), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::mathf
