/*
 * Checks boxes, planes, rays and rectangles on small cases whose answers can be worked out by
 * hand. Much of it pins edge rules: box faces count as inside, a rectangle's max edges do not, and
 * a point on a plane is not on its positive side.
 */
#include <gtest/gtest.h>

#include "engine/base/Bounds.h"
#include "engine/base/Plane.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"

namespace engine {
namespace {

TEST(BoundsTest, MinMaxAndEncapsulate) {
  Bounds b = Bounds::FromMinMax(Vec3(-1, 0, 2), Vec3(3, 2, 4));
  EXPECT_EQ(b.center, Vec3(1, 1, 3));
  EXPECT_EQ(b.extents, Vec3(2, 1, 1));
  EXPECT_EQ(b.size(), Vec3(4, 2, 2));
  b.Encapsulate(Vec3(5, -1, 3));
  EXPECT_EQ(b.min(), Vec3(-1, -1, 2));
  EXPECT_EQ(b.max(), Vec3(5, 2, 4));
  // The added box is given as centre and half size, so it spans z from 9 to 11.
  b.Encapsulate(Bounds{Vec3(0, 0, 10), Vec3(1)});
  EXPECT_EQ(b.max(), Vec3(5, 2, 11));
  // The amount is added to the whole size, so each side moves by 1.
  b.Expand(2.0f);
  EXPECT_EQ(b.min(), Vec3(-2, -2, 1));
}

TEST(BoundsTest, ContainmentIntersectionAndClosestPoint) {
  Bounds b{Vec3(0), Vec3(1)};
  EXPECT_TRUE(b.Contains(Vec3(1, 1, 1)));  // faces included
  EXPECT_FALSE(b.Contains(Vec3(1.01f, 0, 0)));
  EXPECT_TRUE(b.Intersects(Bounds{Vec3(2, 0, 0), Vec3(1)}));  // touching
  EXPECT_FALSE(b.Intersects(Bounds{Vec3(2.1f, 0, 0), Vec3(1)}));
  EXPECT_EQ(b.ClosestPoint(Vec3(0.5f, -0.2f, 0.1f)), Vec3(0.5f, -0.2f, 0.1f));
  EXPECT_EQ(b.ClosestPoint(Vec3(3, 0.5f, -4)), Vec3(1, 0.5f, -1));
  // The nearest point is 2 away in x and 3 away in z.
  EXPECT_EQ(b.SqrDistance(Vec3(3, 0.5f, -4)), 4.0f + 9.0f);
  EXPECT_EQ(b.SqrDistance(Vec3(0.2f)), 0.0f);
}

TEST(PlaneTest, RaycastAndDistances) {
  Plane ground(Vec3(0, 2, 0), Vec3(0, 1, 0));
  EXPECT_EQ(ground.normal, vec3::up);
  // The normal is scaled to length 1 first, then the distance is -dot(normal, point) = -1.
  EXPECT_EQ(ground.distance, -1.0f);
  float enter = -1;
  // The ray's direction is normalised as well, so enter is a true distance, 5 - 1 = 4, and not 4 /
  // 3.
  EXPECT_TRUE(ground.Raycast(Ray(Vec3(0, 5, 0), Vec3(0, -3, 0)), enter));
  EXPECT_FLOAT_EQ(enter, 4.0f);
  // A plane behind the ray is a miss, yet enter still gets the negative distance; a parallel ray
  // sets it to 0.
  EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 5, 0), vec3::up), enter));
  EXPECT_FLOAT_EQ(enter, -4.0f);
  EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 5, 0), vec3::right), enter));
  EXPECT_EQ(enter, 0.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(3, -2, 1)), -3.0f);
  EXPECT_EQ(ground.ClosestPointOnPlane(Vec3(3, -2, 1)), Vec3(3, 1, 1));
  EXPECT_TRUE(ground.GetSide(Vec3(0, 1.5f, 0)));
  EXPECT_FALSE(ground.GetSide(Vec3(0, 1, 0)));
  EXPECT_EQ(Ray(vec3::zero, Vec3(0, 0, 2)).GetPoint(3), Vec3(0, 0, 3));
}

TEST(RectTest, ContainsExcludesMaxEdges) {
  Rect r{1, 2, 3, 4};
  EXPECT_EQ(r.xMax(), 4.0f);
  EXPECT_EQ(r.yMax(), 6.0f);
  EXPECT_EQ(r.center(), Vec2(2.5f, 4.0f));
  EXPECT_TRUE(r.Contains(Vec2(1, 2)));
  EXPECT_FALSE(r.Contains(Vec2(4, 3)));
  EXPECT_TRUE(r.Overlaps(Rect{3.5f, 5.5f, 1, 1}));
  EXPECT_FALSE(r.Overlaps(Rect{4, 2, 1, 1}));  // sharing an edge only
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
}

}  // namespace
}  // namespace engine
