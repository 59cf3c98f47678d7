/*
 * Checks that rotations follow one set of conventions, from single-axis turns through Euler angles
 * to look, from-to and blended rotations. Independent matrices are first checked against known
 * axis directions and then serve as the reference for Euler order. Results are mostly judged by
 * where they send vectors or by the angle between rotations, because a quaternion and its negation
 * turn things alike. Zero vectors, poles and opposite directions get their own cases, since the
 * usual formulas break down there.
 */
#include "engine/base/Quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/base/Vector.h"

namespace engine {
namespace {

constexpr float TOL = 1e-4f;

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol = TOL) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation: q and -q are equal.
void ExpectSameRotation(Quat a, Quat b) {
  // The angle is in degrees, so this allows a hundredth of a degree.
  EXPECT_LT(Angle(a, b), 0.01f);
}

// One NaN part spoils the whole rotation, so callers assert this before comparing any vectors.
bool Finite(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Rotation matrices written from the conventions: +y turns +z toward +x, +x turns +z toward -y,
// +z turns +x toward +y.
glm::mat3 RotX(float deg) {
  float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
  // glm fills a matrix column by column, so the transpose is what makes the typed rows real rows.
  // Without it each matrix would turn the opposite way.
  return glm::transpose(glm::mat3(1, 0, 0, 0, c, -s, 0, s, c));  // rows written out
}
glm::mat3 RotY(float deg) {
  float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
  // At 90 degrees c is 0 and s is 1, so the third column, where +z lands, is (1, 0, 0).
  return glm::transpose(glm::mat3(c, 0, s, 0, 1, 0, -s, 0, c));
}
glm::mat3 RotZ(float deg) {
  float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
  return glm::transpose(glm::mat3(c, -s, 0, s, c, 0, 0, 0, 1));
}

TEST(QuaternionTest, AxisDirectionsFollowTheConvention) {
  ExpectVecNear(Rotate(AngleAxis(90, vec3::up), vec3::forward), vec3::right);
  ExpectVecNear(Rotate(AngleAxis(90, vec3::right), vec3::forward), vec3::down);
  ExpectVecNear(Rotate(AngleAxis(90, vec3::forward), vec3::right), vec3::up);
  ExpectVecNear(Rotate(Euler(0, 90, 0), vec3::forward), vec3::right);
  ExpectVecNear(Rotate(Euler(90, 0, 0), vec3::forward), vec3::down);
  // The hand-built matrices agree with the rules they are checked against.
  ExpectVecNear(RotY(90) * vec3::forward, vec3::right);
  ExpectVecNear(RotX(90) * vec3::forward, vec3::down);
  ExpectVecNear(RotZ(90) * vec3::right, vec3::up);
  // An unnormalised axis is normalised; a zero axis means no rotation.
  ExpectVecNear(Rotate(AngleAxis(90, Vec3(0, 5, 0)), vec3::forward), vec3::right);
  // The identity is compared exactly: the zero axis must be caught before a division by its
  // length.
  EXPECT_EQ(AngleAxis(90, vec3::zero), kIdentity);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  const Vec3 v(0.3f, -0.7f, 1.2f);
  for (Vec3 e : {Vec3(30, 45, 10), Vec3(-20, 170, 65), Vec3(80, -30, -100)}) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    // The rightmost factor acts on the vector first, so this is z, then x, then y. Angles that are
    // all nonzero make any other order give a different vector.
    glm::mat3 r = RotY(e.y) * RotX(e.x) * RotZ(e.z);
    ExpectVecNear(Rotate(Euler(e), v), r * v);
    ExpectVecNear(Rotate(Euler(e.x, e.y, e.z), v), r * v);
  }
}

// Euler is the three turns about the unit axes, to the last bit (signed zeros too), whichever
// parts are zero.
TEST(QuaternionTest, EulerIsTheProductOfItsThreeTurnsBitForBit) {
  // Zeros of both signs sit in different places, so a shortcut for zero angles cannot change the
  // sign of a part unnoticed.
  const Vec3 cases[] = {{0, 0, 0},   {0, 90, 0},    {-0.0f, 0, 0}, {0, -0.0f, 30},
                        {12, 0, -7}, {-45, 200, 0}, {0, 0, -0.0f}, {33.3f, -12.5f, 270}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    const auto turn = [](float degrees, Vec3 axis) {
      const float half = degrees * mathf::DEG_2_RAD * 0.5f;
      const float s = std::sin(half);
      // A turn of an angle about a unit axis has the cosine of half the angle as w and the axis
      // times its sine as the rest.
      return Quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
    };
    const Quat expected = turn(e.y, vec3::up) * turn(e.x, vec3::right) * turn(e.z, vec3::forward);
    const Quat q = Euler(e);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q[i], expected[i]) << i;
      // 0.0 == -0.0 holds, so the comparison above would miss a flipped zero; the sign bit has to
      // be compared on its own.
      EXPECT_EQ(std::signbit(q[i]), std::signbit(expected[i])) << i;
    }
  }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{30, 45, 10}, {30, 45, 10}},     {{-10, 0, 0}, {350, 0, 0}},      {{0, -90, 0}, {0, 270, 0}},
      {{10, 200, -30}, {10, 200, 330}}, {{-45, -135, 5}, {315, 225, 5}}, {{0, 0, 0}, {0, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // past the pole: the same rotation, pitch in [-90, 90]
      {{0, 360, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Vec3 e = EulerAngles(Euler(c.in));
    ExpectVecNear(e, c.out, 2e-3f);
    // The upper bound is strict: a tiny negative angle that wraps by adding 360 can round to
    // 360.0f, which must not come back.
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
}

TEST(QuaternionTest, EulerAnglesAtThePoleRebuildTheRotation) {
  for (Vec3 in : {Vec3(90, 30, 20), Vec3(-90, 10, 50), Vec3(90, 0, 0)}) {
    // At pitch 90 yaw and roll turn about the same line, so the three inputs cannot be recovered.
    // Yaw 30 with roll 20 is the same rotation as yaw 10 with no roll, hence only the rebuilt
    // rotation is compared.
    Quat q = Euler(in);
    Vec3 e = EulerAngles(q);
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    ExpectSameRotation(Euler(e), q);
  }
}

TEST(QuaternionTest, LookRotationPutsPlusZAlongForward) {
  Quat q = LookRotation(vec3::right);
  ExpectVecNear(Rotate(q, vec3::forward), vec3::right);
  ExpectVecNear(Rotate(q, vec3::up), vec3::up);
  // With +z on +x and up unchanged, the old right side has to point along -z.
  ExpectVecNear(Rotate(q, vec3::right), vec3::back);

  // Yaw and pitch only: the same rotation as the Euler form.
  Quat e = Euler(20, 30, 0);
  // Looking along a direction adds no roll, so this match holds only because the Euler roll is 0.
  ExpectSameRotation(LookRotation(Rotate(e, vec3::forward)), e);

  Vec3 f(1, 2, 3);
  q = LookRotation(f);
  ExpectVecNear(Rotate(q, vec3::forward), Normalize(f));
  EXPECT_NEAR(Rotate(q, vec3::right).y, 0.0f, TOL);  // no roll
  EXPECT_GT(Rotate(q, vec3::up).y, 0.0f);
}

TEST(QuaternionTest, LookRotationDegenerateInputs) {
  EXPECT_EQ(LookRotation(vec3::zero), kIdentity);
  // Forward lies along the up direction here, which leaves no sideways direction to derive. Roll
  // is therefore open, and only finite parts and the forward axis are checked.
  for (Vec3 f : {vec3::up, vec3::down, Vec3(0, 3, 0)}) {
    Quat q = LookRotation(f);
    ASSERT_TRUE(Finite(q));
    ExpectVecNear(Rotate(q, vec3::forward), Normalize(f));
  }
  // Zero up: still looks along forward.
  Quat q = LookRotation(vec3::right, vec3::zero);
  ASSERT_TRUE(Finite(q));
  ExpectVecNear(Rotate(q, vec3::forward), vec3::right);
}

TEST(QuaternionTest, FromToRotationTurnsOntoTarget) {
  for (Vec3 to :
       {vec3::right, Vec3(0, 5, 5), vec3::up, vec3::down, Vec3(0.001f, -1, 0), Vec3(1, -2, 0.5f)}) {
    SCOPED_TRACE(testing::Message() << to.x << "," << to.y << "," << to.z);
    // For straight down every perpendicular axis is equally short and the cross product is zero,
    // so an axis must be picked. The target just beside it tests the nearly opposite case, where
    // that product is tiny.
    Quat q = FromToRotation(vec3::up, to);
    ASSERT_TRUE(Finite(q));
    ExpectVecNear(Rotate(q, vec3::up), Normalize(to));
  }
  // Shortest arc: a quarter turn is 90 degrees, not more.
  EXPECT_NEAR(Angle(kIdentity, FromToRotation(vec3::forward, vec3::right)), 90.0f, 1e-3f);
  // A zero vector has no direction to turn from or onto.
  EXPECT_EQ(FromToRotation(vec3::up, vec3::zero), kIdentity);
  EXPECT_EQ(FromToRotation(vec3::zero, vec3::up), kIdentity);
  ExpectVecNear(Rotate(FromToRotation(vec3::right, vec3::left), vec3::right), vec3::left);
}

TEST(QuaternionTest, AngleSlerpAndRotateTowards) {
  Quat a = Euler(0, 10, 0);
  Quat b = Euler(0, 100, 0);
  EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
  // The cosine of half this angle rounds to 1 in float, so an arc cosine of the dot product would
  // give 0 and fail.
  EXPECT_NEAR(Angle(kIdentity, AngleAxis(0.01f, vec3::up)), 0.01f, 1e-4f);
  EXPECT_NEAR(Angle(b, -b), 0.0f, 1e-3f);

  ExpectSameRotation(Slerp(a, b, 0.5f), Euler(0, 55, 0));
  // Slerp clamps its factor to 0 and 1, while the unclamped form goes on past b: 10 + 2 * 90 = 190
  // degrees.
  ExpectSameRotation(Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Slerp(a, b, -1.0f), a);
  ExpectSameRotation(SlerpUnclamped(a, b, 2.0f), Euler(0, 190, 0));
  // The shorter way even when the quaternions lie in opposite hemispheres.
  ExpectSameRotation(Slerp(a, -b, 0.5f), Euler(0, 55, 0));
  // Halfway is where straight blending and arc blending agree, so the same yaw of 55 is expected.
  ExpectSameRotation(Lerp(a, b, 0.5f), Euler(0, 55, 0));

  ExpectSameRotation(RotateTowards(a, b, 30.0f), Euler(0, 40, 0));
  // A step beyond the 90 degrees between them stops at b and does not overshoot.
  ExpectSameRotation(RotateTowards(a, b, 500.0f), b);
  // The angle between the two is 0, so dividing the step by it would give no usable fraction.
  ExpectSameRotation(RotateTowards(a, a, 5.0f), a);
}

TEST(QuaternionTest, InverseAndNormalize) {
  Quat q = Euler(30, 45, 10);
  ExpectSameRotation(Inverse(q) * q, kIdentity);
  ExpectVecNear(Rotate(Inverse(q), Rotate(q, Vec3(1, 2, 3))), Vec3(1, 2, 3));
  Quat scaled(2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z);
  ExpectSameRotation(Normalize(scaled), q);
  EXPECT_EQ(Normalize(Quat(0, 0, 0, 0)), kIdentity);
  // The inverse divides by the squared length, so zero needs the same identity fallback as
  // normalising.
  EXPECT_EQ(Inverse(Quat(0, 0, 0, 0)), kIdentity);
}

}  // namespace
}  // namespace engine
