/*
 * Checks the vector helpers on three kinds of input: plain cases with hand-worked results, zero or
 * opposite vectors where a formula would divide by zero, and smoothing steps that must match the
 * scalar version. Degenerate inputs are run from one table that asks only for finite results, and
 * exact fallbacks are pinned after it. Where the result may use any perpendicular axis, the checks
 * look at length and angle and not at the direction itself.
 */
#include "engine/base/Vector.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"

namespace engine {
namespace {

constexpr float TOL = 1e-4f;

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol = TOL) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST(VectorTest, ZeroInputsGiveNoNaN) {
  const Vec3 z = vec3::zero;
  const Vec3 x = vec3::right;
  struct Case {
    std::string name;
    std::function<Vec3()> run;
  };
  // Each entry returns a single vector, so one loop can check them all; entries with several
  // outputs add them up.
  const Case vectorCases[] = {
      {"Normalize", [&] { return Normalize(z); }},
      {"Normalize tiny", [&] { return Normalize(Vec3(1e-7f, 0, 0)); }},
      {"Slerp from zero", [&] { return Slerp(z, x, 0.5f); }},
      {"Slerp to zero", [&] { return Slerp(x, z, 0.5f); }},
      {"RotateTowards zero", [&] { return RotateTowards(z, x, 1.0f, 0.5f); }},
      {"Project on zero", [&] { return Project(x, z); }},
      {"ProjectOnPlane zero", [&] { return ProjectOnPlane(x, z); }},
      {"ClampMagnitude zero", [&] { return ClampMagnitude(z, 1.0f); }},
      {"ClampMagnitude to zero", [&] { return ClampMagnitude(x, 0.0f); }},
      {"MoveTowards same", [&] { return MoveTowards(x, x, 0.0f); }},
      {"Rotate by LookRotation(zero)", [&] { return Rotate(LookRotation(z), x); }},
      {"Rotate by FromToRotation(zero)", [&] { return Rotate(FromToRotation(z, x), x); }},
      {"SmoothDamp at rest, dt 0",
       [&] {
         // Adding the velocity lets a NaN in either the position or the velocity show up in the
         // sum.
         Vec3 v(0, 0, -1);
         return SmoothDamp(x, x, v, 0.3f, 10.0f, 0.0f) + v;
       }},
      {"OrthoNormalize zeros",
       [&] {
         Vec3 n = z, t = z;
         OrthoNormalize(n, t);
         return n + t;
       }},
  };
  for (const Case& c : vectorCases) EXPECT_TRUE(Finite(c.run())) << c.name;
  EXPECT_EQ(Normalize(z), z);
  // A length of 1e-6 counts as zero while 1e-4, on the next line, is normalised, so the cutoff
  // lies between them.
  EXPECT_EQ(Normalize(Vec3(1e-6f, 0, 0)), z);
  ExpectVecNear(Normalize(Vec3(1e-4f, 0, 0)), x);
  EXPECT_EQ(Normalize(Vec2(0.0f)), Vec2(0.0f));
  EXPECT_EQ(Angle(z, x), 0.0f);
  EXPECT_EQ(Angle(x, z), 0.0f);
  EXPECT_EQ(SignedAngle(z, x, vec3::up), 0.0f);
  EXPECT_EQ(HorizontalAngle(z), 0.0f);
  EXPECT_TRUE(Finite(LookRotation(vec3::up)));
}

TEST(VectorTest, AnglesAndHeadings) {
  EXPECT_NEAR(Angle(vec3::forward, vec3::right), 90.0f, TOL);
  EXPECT_NEAR(Angle(vec3::forward, vec3::back), 180.0f, TOL);
  // The cosine here is about 1 - 5e-7, only a few float steps below 1. An arc cosine of it would
  // be off by far more than the tolerance.
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(1, 0.001f, 0)), 0.0572958f, 1e-5f);
  // Positive when turning from +z toward +x seen from above.
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90.0f, TOL);
  EXPECT_NEAR(SignedAngle(vec3::right, vec3::forward, vec3::up), -90.0f, TOL);
  struct Heading {
    Vec3 d;
    float degrees;
  };
  // Height is ignored: (1, 5, 1) heads 45 degrees whatever its y. Straight back must read as +180,
  // not -180.
  for (Heading h : {Heading{vec3::forward, 0}, Heading{vec3::right, 90}, Heading{vec3::left, -90},
                    Heading{vec3::back, 180}, Heading{Vec3(1, 5, 1), 45}}) {
    EXPECT_NEAR(HorizontalAngle(h.d), h.degrees, TOL);
  }
}

TEST(VectorTest, SlerpBlendsDirectionAndLength) {
  // Direction and length blend separately: halfway round the quarter turn, with length (2 + 4) / 2
  // = 3. A straight blend would give (1, 0, 2) instead.
  Vec3 r = Slerp(Vec3(2, 0, 0), Vec3(0, 0, 4), 0.5f);
  EXPECT_NEAR(Magnitude(r), 3.0f, TOL);
  EXPECT_NEAR(Angle(r, Vec3(1, 0, 1)), 0.0f, 1e-2f);
  ExpectVecNear(Slerp(Vec3(2, 0, 0), Vec3(0, 0, 4), 3.0f), Vec3(0, 0, 4));
  // A zero start has no direction to turn from, so the blend is linear: a quarter of 4 is 1.
  ExpectVecNear(Slerp(vec3::zero, Vec3(0, 0, 4), 0.25f), Vec3(0, 0, 1));
  // Opposite directions turn about some perpendicular axis.
  Vec3 half = Slerp(vec3::forward, vec3::back, 0.5f);
  EXPECT_NEAR(Magnitude(half), 1.0f, TOL);
  // Any axis will do, but halfway through a half turn the result must be square to the start.
  EXPECT_NEAR(Dot(half, vec3::forward), 0.0f, TOL);
}

TEST(VectorTest, RotateTowardsTurnsByAtMostTheStep) {
  // The turn step is in radians and the length step is separate: 30 degrees round, and from length
  // 1 to 1.5 on the way to 3.
  Vec3 r = RotateTowards(vec3::forward, Vec3(3, 0, 0), 30 * mathf::DEG_2_RAD, 0.5f);
  EXPECT_NEAR(HorizontalAngle(r), 30.0f, 1e-3f);
  EXPECT_NEAR(Magnitude(r), 1.5f, TOL);
  // 4 radians exceed the quarter turn and 10 exceeds the missing length of 2, so both stop exactly
  // at the target.
  ExpectVecNear(RotateTowards(vec3::forward, Vec3(3, 0, 0), 4.0f, 10.0f), Vec3(3, 0, 0));
  // Straight behind: an arbitrary perpendicular axis, still a turn of the step.
  Vec3 o = RotateTowards(vec3::forward, vec3::back, 90 * mathf::DEG_2_RAD, 0.0f);
  EXPECT_NEAR(Magnitude(o), 1.0f, TOL);
  EXPECT_NEAR(Angle(o, vec3::forward), 90.0f, 1e-3f);
}

TEST(VectorTest, ProjectionsAndMoves) {
  ExpectVecNear(Project(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(0, 2, 0));
  // The normal has length 5, so the projection must divide by its squared length to remove just
  // the y part.
  ExpectVecNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3));
  // The length is 5, so a limit of 2.5 halves each part.
  ExpectVecNear(ClampMagnitude(Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
  ExpectVecNear(ClampMagnitude(Vec3(3, 4, 0), 6), Vec3(3, 4, 0));
  ExpectVecNear(MoveTowards(vec3::zero, Vec3(3, 4, 0), 1), Vec3(0.6f, 0.8f, 0));
  ExpectVecNear(MoveTowards(vec3::zero, Vec3(3, 4, 0), 7), Vec3(3, 4, 0));
  ExpectVecNear(Lerp(vec3::zero, Vec3(2, 0, 0), 1.5f), Vec3(2, 0, 0));
  ExpectVecNear(LerpUnclamped(vec3::zero, Vec3(2, 0, 0), 1.5f), Vec3(3, 0, 0));
  ExpectVecNear(Reflect(Vec3(1, -1, 0), vec3::up), Vec3(1, 1, 0));

  Vec3 n(0, 2, 0), t(1, 1, 0);
  // Both are changed in place: n is normalised first, then t loses its part along n, leaving (1,
  // 0, 0).
  OrthoNormalize(n, t);
  ExpectVecNear(n, vec3::up);
  ExpectVecNear(t, vec3::right);
  Vec3 n2 = vec3::up, t2(0, 3, 0);
  // t2 lies along n2, so nothing is left after removing that part and some perpendicular direction
  // has to stand in.
  OrthoNormalize(n2, t2);
  EXPECT_NEAR(Magnitude(t2), 1.0f, TOL);
  EXPECT_NEAR(Dot(n2, t2), 0.0f, TOL);
}

TEST(VectorTest, SmoothDampMatchesTheScalarStepAndStopsOnTarget) {
  Vec3 v(0.0f);
  // Along a single axis the step must give the same numbers as the scalar function with the same
  // settings.
  Vec3 out = SmoothDamp(vec3::zero, Vec3(10, 0, 0), v, 1.0f, mathf::INFINITY_F, 0.1f);
  EXPECT_NEAR(out.x, 0.172634f, 1e-5f);
  EXPECT_NEAR(v.x, 3.275788f, 1e-5f);
  // A top speed limits the length of the change, not each axis.
  v = Vec3(0.0f);
  // The distance is 50 and is cut to 5 in total, so the step length equals the scalar one. Cutting
  // each axis to 5 would make it about 1.41 times as long.
  out = SmoothDamp(vec3::zero, Vec3(30, 0, 40), v, 1.0f, 5.0f, 0.1f);
  EXPECT_NEAR(Magnitude(out), 0.086317f, 1e-5f);
  // Passing the target stops on it with the velocity cleared.
  v = Vec3(10, 0, 0);
  out = SmoothDamp(vec3::zero, Vec3(0.01f, 0, 0), v, 1.0f, mathf::INFINITY_F, 0.1f);
  EXPECT_EQ(out, Vec3(0.01f, 0, 0));
  EXPECT_EQ(v, vec3::zero);
  // A paused frame changes nothing.
  v = Vec3(1, 2, 3);
  // Position and target coincide and the time step is 0, where working out a velocity would divide
  // 0 by 0.
  EXPECT_EQ(SmoothDamp(Vec3(5, 0, 0), Vec3(5, 0, 0), v, 0.5f, 3.0f, 0.0f), Vec3(5, 0, 0));
  EXPECT_EQ(v, Vec3(1, 2, 3));
}

}  // namespace
}  // namespace engine
