/*
 * Checks the range rules of a seeded generator, its repeatability, and a script that can stand in
 * for its real-valued draws. Seeds are fixed, so the statistical bounds give the same verdict on
 * each run. Two generators with equal seeds serve as a reference wherever the order of draws
 * matters.
 */
#include "engine/base/Random.h"

#include <climits>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Enough draws for all five whole numbers to turn up and for reals to come within 0.001 of both
// ends.
constexpr int DRAWS = 20000;

TEST(RandomTest, IntRangeExcludesUpperBound) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < DRAWS; ++i) {
    int n = random.Range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(random.Range(4, 5), 4);
}

TEST(RandomTest, EmptyIntRangeReturnsLowerBound) {
  Random random(7);
  EXPECT_EQ(random.Range(5, 5), 5);
  // A reversed range counts as empty for whole numbers, while the float form accepts its ends in
  // either order.
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(0, -1), 0);
  for (int i = 0; i < 100; ++i) {
    // The width of this range is 2^32 - 1, which overflows an int.
    int n = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(n, INT_MAX);
  }
}

TEST(RandomTest, FloatRangesStayWithinBothEnds) {
  Random random(11);
  // lo and hi start at the wrong ends so that only real draws can move them into place.
  float lo = 1.0f, hi = 0.0f, sum = 0.0f;
  for (int i = 0; i < DRAWS; ++i) {
    float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    float r = random.Range(0.9f, 1.0f);
    ASSERT_GE(r, 0.9f);
    ASSERT_LE(r, 1.0f);
    float back = random.Range(10.0f, -10.0f);  // either order
    ASSERT_GE(back, -10.0f);
    ASSERT_LE(back, 10.0f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  // The mean of 20000 uniform draws strays by about 0.002, so 0.01 leaves ample room.
  EXPECT_NEAR(sum / DRAWS, 0.5f, 0.01f);
  EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, AScriptFeedsTheRealDrawsInOrderAndCountsDrawsPastItsEnd) {
  Random random(3);
  // This twin has the same seed and no script, so it shows what the generator would give next.
  Random plain(3);
  random.Script({0.25f, -0.5f, 1.0f});
  EXPECT_EQ(random.value(), 0.25f);
  // A scripted value comes back as written, not scaled into the range asked for.
  EXPECT_EQ(random.Range(-1.0f, 1.0f), -0.5f);
  // Whole numbers keep coming from the generator, untouched by the script.
  EXPECT_EQ(random.Range(0, 1000), plain.Range(0, 1000));
  EXPECT_EQ(random.value(), 1.0f);
  EXPECT_EQ(random.scriptedLeft(), 0u);
  EXPECT_EQ(random.overdrawn(), 0);
  const float past = random.value();
  EXPECT_GE(past, 0.0f);
  EXPECT_LE(past, 1.0f);
  EXPECT_EQ(random.overdrawn(), 1);
  random.EndScript();
  // Once the script is ended, ordinary draws no longer count as overdrawn.
  random.value();
  EXPECT_EQ(random.overdrawn(), 1);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(1);
  b.Seed(42);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    ASSERT_EQ(a.value(), b.value());
  }
  Random c(43);
  int differ = 0;
  // Unrelated sequences agree about once in 1000 draws, so nearly all 50 should differ.
  for (int i = 0; i < 50; ++i) differ += a.Range(0, 1000) != c.Range(0, 1000);
  EXPECT_GT(differ, 40);
}

TEST(RandomTest, SpatialDraws) {
  Random random(3);
  for (int i = 0; i < 2000; ++i) {
    Vec3 in = random.insideUnitSphere();
    ASSERT_LE(in.x * in.x + in.y * in.y + in.z * in.z, 1.0f);
    Vec2 c = random.insideUnitCircle();
    ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
    Vec3 on = random.onUnitSphere();
    ASSERT_NEAR(std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1.0f, 1e-5f);
    Quat q = random.rotation();
    ASSERT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
