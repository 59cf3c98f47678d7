#include <gtest/gtest.h>

#include <memory>

#include "engine/addons/DecalSystem.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/testing/TestWorld.h"

using engine::DecalProjector;
using engine::Vec3;

namespace {

// A 4 x 4 wall in the xy plane facing -z, as two triangles with normals.
engine::TriangleMesh Wall() {
  engine::TriangleMesh m;
  m.vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
  m.normals.assign(4, Vec3(0, 0, -1));
  m.triangles = {0, 1, 2, 0, 2, 3};
  return m;
}

std::shared_ptr<DecalProjector> Projector(Vec3 at, Vec3 normal, int cell = 0) {
  auto p = std::make_shared<DecalProjector>();
  p->position = at;
  p->rotation = engine::FromToRotation(engine::vec3::up, normal);
  p->scale = Vec3(0.5f, 0.5f, 0.5f);
  p->uvIndex = cell;
  p->uv2Index = cell;
  return p;
}

class DecalSystemTest : public engine::testing::TestWorld {
 protected:
  DecalSystemTest() {
    decals = MakeWith<engine::DecalSystem>("Decals");
    mesh.Initialize(*decals);
  }
  // The order the game layer uses: projector first, then the target mesh, cut, offset.
  void Make(std::shared_ptr<DecalProjector> p, const engine::Mat4& meshToWorld) {
    mesh.AddProjector(std::move(p));
    mesh.Add(Wall(), glm::inverse(meshToWorld), meshToWorld);
    cutter.CutDecalsPlanes(mesh);
    mesh.OffsetActiveProjectorVertices();
    decals->UpdateDecalsMeshes(mesh);
  }
  engine::DecalSystem* decals;
  engine::DecalsMesh mesh;
  engine::DecalsMeshCutter cutter;
};

TEST_F(DecalSystemTest, ACutStaysInsideTheBoxOnTheSurfaceAndInItsAtlasCell) {
  Make(Projector({1, 0.5f, 0}, {0, 0, -1}, 5), engine::Mat4(1.0f));
  ASSERT_EQ(mesh.pieces().size(), 1u);
  const engine::DecalPiece& piece = mesh.pieces()[0];
  EXPECT_GE(piece.triangles.size(), 6u);  // the square footprint, clipped from two triangles
  const engine::Vec4 cell = decals->AtlasCell(5);  // column 1, row 1 of 4 x 4
  EXPECT_FLOAT_EQ(cell.x, 0.25f);
  EXPECT_FLOAT_EQ(cell.y, 0.25f);
  float area = 0.0f;
  for (size_t i = 0; i < piece.vertices.size(); ++i) {
    const Vec3 v = piece.vertices[i];
    EXPECT_NEAR(v.z, -0.001f, 1e-5f);  // on the wall, lifted by the mesh offset toward the normal
    EXPECT_LE(std::abs(v.x - 1.0f), 0.25f + 1e-4f);
    EXPECT_LE(std::abs(v.y - 0.5f), 0.25f + 1e-4f);
    EXPECT_GE(piece.uvs[i].x, cell.x - 1e-5f);
    EXPECT_LE(piece.uvs[i].x, cell.z + 1e-5f);
    EXPECT_GE(piece.uvs[i].y, cell.y - 1e-5f);
    EXPECT_LE(piece.uvs[i].y, cell.w + 1e-5f);
  }
  for (size_t i = 0; i < piece.triangles.size(); i += 3) {
    const Vec3 a = piece.vertices[piece.triangles[i]];
    const Vec3 b = piece.vertices[piece.triangles[i + 1]];
    const Vec3 c = piece.vertices[piece.triangles[i + 2]];
    area += engine::Magnitude(engine::Cross(b - a, c - a)) * 0.5f;
  }
  EXPECT_NEAR(area, 0.25f, 1e-3f);
  EXPECT_EQ(decals->renderers()[0].vertices.size(), piece.vertices.size());
}

TEST_F(DecalSystemTest, FacesTurnedAwayPastTheCullingAngleAndMissedBoxesGiveNothing) {
  Make(Projector({0, 0, 0}, {0, 0, 1}), engine::Mat4(1.0f));  // looking at the wall's back
  Make(Projector({0, 0, -3}, {0, 0, -1}), engine::Mat4(1.0f));  // a metre and more in front
  auto steep = Projector({0, 0, 0}, engine::Normalize(Vec3(0, 1, -0.1f)));
  steep->cullingAngle = 80.0f;  // about 84 degrees off the wall's normal
  Make(steep, engine::Mat4(1.0f));
  EXPECT_EQ(mesh.vertexCount(), 0);
  EXPECT_EQ(mesh.projectors().size(), 3u);
}

TEST_F(DecalSystemTest, TheTargetsMatrixPlacesItsMeshAndRemovingAProjectorTakesItsGeometry) {
  // The wall turned to face +x and moved to x = 5.
  const engine::Mat4 toWorld = glm::translate(engine::Mat4(1.0f), Vec3(5, 0, 0)) *
                               glm::mat4_cast(engine::Euler(0, -90, 0));
  auto a = Projector({5, 0, 0}, {1, 0, 0});
  auto b = Projector({5, 1, 1}, {1, 0, 0});
  Make(a, toWorld);
  Make(b, toWorld);
  ASSERT_GT(mesh.pieces()[0].vertices.size(), 0u);
  for (const Vec3& v : mesh.pieces()[0].vertices) EXPECT_NEAR(v.x, 5.001f, 1e-4f);
  const int both = mesh.vertexCount();
  const int ofB = static_cast<int>(mesh.pieces()[1].vertices.size());
  EXPECT_TRUE(mesh.RemoveProjector(a.get()));
  EXPECT_FALSE(mesh.RemoveProjector(a.get()));
  EXPECT_EQ(mesh.vertexCount(), ofB);
  EXPECT_EQ(mesh.pieces()[0].projector, b.get());
  // Removing does not redraw; the next rebuild does.
  EXPECT_EQ(static_cast<int>(decals->renderers()[0].vertices.size()), both);
  decals->UpdateDecalsMeshes(mesh);
  EXPECT_EQ(static_cast<int>(decals->renderers()[0].vertices.size()), ofB);
  mesh.ClearAll();
  EXPECT_TRUE(mesh.projectors().empty());
  EXPECT_EQ(mesh.vertexCount(), 0);
}

}  // namespace
