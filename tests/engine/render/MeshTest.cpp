#include <cmath>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/Fields.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

using engine::MeshData;
using engine::MeshShape;
using engine::MeshSpec;
using engine::Vec3;

namespace {

struct ShapeCase {
  MeshShape shape;
  Vec3 size;
  Vec3 half;  // the extents every vertex keeps within, and reaches
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// Each primitive fills exactly the box its size gives, with unit normals and whole triangles.
TEST_P(MeshShapes, FillTheirSizeWithUnitNormals) {
  const ShapeCase& c = GetParam();
  MeshSpec mesh{c.shape, c.size, Vec3(1.0f, 2.0f, 3.0f), ""};
  MeshData m = engine::BuildPrimitive(mesh);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  Vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    lo = glm::min(lo, m.positions[i]);
    hi = glm::max(hi, m.positions[i]);
    EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
  }
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], mesh.center[a] - c.half[a], 1e-4f) << a;
    EXPECT_NEAR(hi[a], mesh.center[a] + c.half[a], 1e-4f) << a;
  }
  // Every triangle winds the same way round its outward normal (drawn with back faces culled).
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-7f) continue;  // the poles' slivers
    Vec3 outward = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    ASSERT_GT(glm::dot(n, outward), 0.0f) << "triangle " << t / 3;
  }
  engine::Bounds b = mesh.bounds();
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.extents[a], c.half[a], 1e-4f) << a;
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshShapes,
    ::testing::Values(ShapeCase{MeshShape::Box, {2, 4, 6}, {1, 2, 3}},
                      ShapeCase{MeshShape::Sphere, {0.5f, 9, 9}, {0.25f, 0.25f, 0.25f}},
                      ShapeCase{MeshShape::Capsule, {0.4f, 1.8f, 0}, {0.2f, 0.9f, 0.2f}},
                      // A capsule shorter than it is wide is a sphere.
                      ShapeCase{MeshShape::Capsule, {1.0f, 0.2f, 0}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{MeshShape::Cylinder, {2, 3, 0}, {1, 1.5f, 1}},
                      ShapeCase{MeshShape::Plane, {4, 0, 2}, {2, 0, 1}}));

TEST(MeshJson, ReadsTrianglesAndRefusesBrokenOnes) {
  MeshData m;
  std::string error;
  ASSERT_TRUE(engine::ReadMeshJson(
      R"({"positions": [0,0,0, 1,0,0, 0,0,1], "indices": [0,1,2]})", m, error))
      << error;
  ASSERT_EQ(m.positions.size(), 3u);
  // No normals given: the face's own, up or down but unit length and along y.
  EXPECT_NEAR(std::abs(m.normals[0].y), 1.0f, 1e-5f);
  const char* broken[] = {
      "not json",
      R"({"indices": [0,1,2]})",
      R"({"positions": [0,0,0, 1,0], "indices": [0,1,2]})",
      R"({"positions": [0,0,0, 1,0,0, 0,0,1], "indices": [0,1,3]})",
      R"({"positions": [0,0,0, 1,0,0, 0,0,1], "indices": [0,1]})",
      R"({"positions": [0,0,0, 1,0,0, 0,0,1], "normals": [0,1,0], "indices": [0,1,2]})",
  };
  for (const char* text : broken) {
    MeshData out;
    out.indices = {7};
    error.clear();
    EXPECT_FALSE(engine::ReadMeshJson(text, out, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(out.indices, std::vector<std::uint32_t>{7}) << "left alone: " << text;
  }
}

using RendererMeshTest = engine::testing::TestWorld;

// A renderer's mesh comes from its file; without bounds of its own it is bounded by its mesh.
TEST_F(RendererMeshTest, SceneFilesGiveTheMeshAndItsBounds) {
  auto* r = MakeWith<engine::Renderer>("Wall");
  nlohmann::json j = {{"mesh", "Box"}, {"meshSize", {2, 3, 0.5}}, {"meshCenter", {0, 1.5, 0}}};
  engine::Fields f(j, nullptr, nullptr, "Wall");
  r->Read(f);
  EXPECT_EQ(r->mesh.shape, MeshShape::Box);
  EXPECT_EQ(r->localBounds().center, Vec3(0, 1.5f, 0));
  EXPECT_EQ(r->localBounds().extents, Vec3(1, 1.5f, 0.25f));
}

}  // namespace
