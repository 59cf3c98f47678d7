/*
 * Checks that AssetGPULoader draws one object through the camera the title view uses, and that the
 * view is left as it was. The loader is taken from the loaded main scene, its texture is
 * inspected, then a crate is built and preloaded. The render system's list of renders tells where
 * the draw went, and the camera's target and pose are compared before and after.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/AssetGPULoader.h"
#include "game/player/FlyCam.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class AssetGPULoaderTest : public testing::ManagerFixture {
 protected:
  void TearDown() override { WaypointCam::waypoints().clear(); }
};

TEST_F(AssetGPULoaderTest, PreloadingDrawsTheObjectOnceIntoTheSmallTextureAndLeavesTheTitleView) {
  LoadMain();
  auto* loader = world().Find("Manager")->GetComponent<AssetGPULoader>();
  ASSERT_NE(loader, nullptr);
  engine::Camera* cam = loader->activeCamera.Get();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject().name(), "TitleCamera");
  EXPECT_EQ(loader->texture().width, 32);
  EXPECT_EQ(loader->texture().height, 32);
  EXPECT_EQ(loader->texture().depthBits, 24);
  EXPECT_TRUE(loader->texture().created);
  // The title view draws to the screen as ever.
  EXPECT_EQ(cam->targetTexture, nullptr);

  // Far below the camera, where its own view never reaches.
  const engine::Vec3 c = cam->transform().position();
  // At y = -200 the crate can be seen only if the preload itself brings camera and object
  // together, so the count of 1 below can't come from the ordinary title view.
  auto* thing = MakeWith<engine::Renderer>("Crate", engine::Vec3(c.x, -200.0f, c.z));
  thing->mesh.shape = engine::MeshShape::Box;
  thing->mesh.size = engine::Vec3(0.2f);
  const engine::Vec3 pos = cam->transform().position();
  const engine::Quat rot = cam->transform().rotation();
  engine::RenderSystem& rs = world().System<engine::RenderSystem>();
  const size_t before = rs.renders().size();
  loader->PreLoadObject(thing->gameObject());
  ASSERT_EQ(rs.renders().size(), before + 1);
  EXPECT_EQ(rs.renders().back().camera, "TitleCamera");
  EXPECT_EQ(rs.renders().back().target, "AssetGPULoader");
  EXPECT_EQ(rs.renders().back().seen, 1);
  // No step runs between the preload and these checks, so the camera's target and pose must be put
  // back before PreLoadObject returns.
  EXPECT_EQ(cam->targetTexture, nullptr);
  EXPECT_EQ(rs.activeTarget(), nullptr);
  EXPECT_EQ(cam->transform().position(), pos);
  EXPECT_EQ(cam->transform().rotation(), rot);
}

}  // namespace
}  // namespace vorlane
