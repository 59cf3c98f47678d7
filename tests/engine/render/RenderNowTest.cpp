/*
 * Checks that asking a camera to draw adds one entry per call to the render system's list, naming
 * the camera, its target and how many renderers it saw, whether or not the camera is enabled.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class RenderNowTest : public engine::testing::TestWorld {
 protected:
  Renderer* BoxAt(const char* name, Vec3 at) {
    auto* r = MakeWith<Renderer>(name, at);
    r->mesh.shape = MeshShape::Box;
    r->mesh.size = Vec3(1.0f);
    return r;
  }
};

TEST_F(RenderNowTest, ACameraAskedToDrawDrawsOnceIntoItsTargetWhatItSees) {
  auto* cam = MakeWith<Camera>("Snapshot");
  BoxAt("Ahead", Vec3(0.0f, 0.0f, 5.0f));
  BoxAt("Behind", Vec3(0.0f, 0.0f, -5.0f));
  RenderTarget rt{"Small", 32, 32, 24};
  ASSERT_TRUE(rt.Create());
  EXPECT_FALSE(RenderTarget{}.Create());
  Step();
  RenderSystem& rs = world().System<RenderSystem>();
  EXPECT_TRUE(rs.renders().empty());  // the frame's own drawing is not a draw on request

  cam->targetTexture = &rt;
  cam->Render();
  // Switched off, it still draws when asked.
  cam->targetTexture = nullptr;
  cam->SetEnabled(false);
  cam->Render();
  // Stops the test on a wrong count, since the lines below index both entries.
  ASSERT_EQ(rs.renders().size(), 2u);
  EXPECT_EQ(rs.renders()[0].camera, "Snapshot");
  EXPECT_EQ(rs.renders()[0].target, "Small");
  // The camera was never moved or turned: the box at z 5 counts, the one at z -5 does not.
  EXPECT_EQ(rs.renders()[0].seen, 1);
  EXPECT_EQ(rs.renders()[1].target, "screen");
  EXPECT_EQ(rs.renders()[1].seen, 1);

  EXPECT_EQ(rs.activeTarget(), nullptr);
  rs.SetActiveTarget(&rt);
  EXPECT_EQ(rs.activeTarget(), &rt);
  rs.SetActiveTarget(nullptr);
  EXPECT_EQ(rs.activeTarget(), nullptr);
}

}  // namespace
