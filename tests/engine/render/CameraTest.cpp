/*
 * Checks how a camera maps points between world, viewport and screen, how the main camera is
 * chosen, and how a shake disturbs the view. The conversions depend on the Screen size, so the
 * tests that check them set it before making the camera. World points become viewport or screen
 * points whose third value is the depth, and that depth is what lets them be turned back.
 */
#include <gtest/gtest.h>

#include "engine/addons/CameraShake.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"

using engine::Camera;
using engine::Vec3;

namespace {
// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

class CameraTest : public engine::testing::TestWorld {
 protected:
  // Tags the object MainCamera, which Camera::main looks for.
  Camera* MakeCamera(Vec3 pos, Vec3 euler) {
    auto* cam = MakeWith<Camera>("Main Camera", pos);
    cam->transform().SetRotation(engine::Euler(euler));
    cam->gameObject().SetTag("MainCamera");
    return cam;
  }
};

TEST_F(CameraTest, ConversionsRoundTrip) {
  world().System<engine::Screen>().SetSize(800, 600);
  Camera* cam = MakeCamera({3, 10, -4}, {40, 30, 0});
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(5, 1, 2), Vec3(-2, 3, 8)}) {
      Vec3 v = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(v), p);
      Vec3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p);
      ExpectNear(cam->ViewportToScreenPoint(v), s);
      ExpectNear(cam->ScreenToViewportPoint(s), v);
      // The ray through the point's screen position passes through the point.
      engine::Ray ray = cam->ScreenPointToRay(s);
      // With a unit direction, this dot product is the distance along the ray to the spot nearest
      // p, so GetPoint gives p only if the ray really passes through it.
      float along = engine::Dot(p - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), p, 2e-3f);
    }
  }
}

TEST_F(CameraTest, KnownPointsOfAPerspectiveView) {
  world().System<engine::Screen>().SetSize(1000, 500);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90.0f;  // half-height = distance
  // Depth 5 at 90 degrees gives a half-height of 5, so y = 5 lands on the top edge. The screen is
  // twice as wide as high, so the half-width is 10.
  ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5.0f});
  ExpectNear(cam->WorldToViewportPoint({0, 5, 5}), {0.5f, 1.0f, 5.0f});
  ExpectNear(cam->WorldToViewportPoint({10, 0, 5}), {1.0f, 0.5f, 5.0f});  // aspect 2
  ExpectNear(cam->WorldToScreenPoint({0, -5, 5}), {500.0f, 0.0f, 5.0f});
  // The viewport rectangle is a part of the screen.
  cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
  // The rectangle starts at half of 1000 pixels, so its left edge is at 500. It is 500 wide and
  // 500 high, hence the aspect of 1.
  ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {500.0f, 0.0f, 1.0f});
  EXPECT_EQ(cam->pixelWidth(), 500);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  auto* other = MakeWith<Camera>("UI Camera");
  // A camera without the tag is not taken as a fallback.
  EXPECT_EQ(Camera::main(world()), nullptr);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(world()), cam);
  cam->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(world()), nullptr);
  // The inactive camera is left out of the list too.
  EXPECT_EQ(Camera::allCameras(world()), std::vector<Camera*>{other});
}

TEST_F(CameraTest, ShakeMovesTheViewAndDiesOut) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  auto* shake = cam->gameObject().AddComponent<engine::CameraShake>();
  Vec3 before = cam->WorldToViewportPoint({0, 0, 5});
  shake->Play(engine::ShakePreset::Large);
  EXPECT_EQ(shake->lastPreset(), engine::ShakePreset::Large);
  Step(2);
  EXPECT_TRUE(shake->isShaking());
  EXPECT_GT(engine::Magnitude(shake->offset()), 0.0f);
  EXPECT_NE(cam->WorldToViewportPoint({0, 0, 5}), before);
  RunFor(1.0f);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(shake->offset(), Vec3(0.0f));
  // Compared exactly: the shake must leave no remainder in the view.
  EXPECT_EQ(cam->WorldToViewportPoint({0, 0, 5}), before);
}
