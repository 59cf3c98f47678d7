#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Transform;
using engine::Vec3;

class TransformCacheTest : public engine::testing::TestWorld {};

// The world pose read from the cache must match the one the matrices give after any write
// to the object or an ancestor, once the cache has been read before the write.
TEST_F(TransformCacheTest, WorldPoseFollowsEveryWriteUpTheHierarchy) {
  Transform& root = Make("root", {1, 2, 3})->transform();
  Transform& mid = Make("mid")->transform();
  Transform& leaf = Make("leaf")->transform();
  Transform& other = Make("other", {-4, 0, 0})->transform();
  mid.SetParent(&root, false);
  leaf.SetParent(&mid, false);
  mid.SetLocalPosition({0, 1, 0});
  leaf.SetLocalPosition({0, 0, 2});
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"root moves", [&] { root.SetPosition({5, 0, 0}); }},
      {"root turns", [&] { root.Rotate({0, 90, 0}); }},
      {"root scales", [&] { root.SetLocalScale({2, 2, 2}); }},
      {"mid turns in world space", [&] { mid.SetRotation(engine::Euler({30, 0, 0})); }},
      {"mid is moved under another parent", [&] { mid.SetParent(&other); }},
      {"other moves", [&] { other.Translate({0, 3, 0}); }},
      {"leaf goes to the root keeping its pose", [&] { leaf.SetParent(nullptr); }},
      {"leaf goes back, keeping its local pose", [&] { leaf.SetParent(&mid, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf.position();  // fill the cache before the write
    c.write();
    engine::Mat4 m = leaf.localToWorldMatrix();
    Vec3 expected(m[3]);
    EXPECT_NEAR(glm::distance(leaf.position(), expected), 0.0f, 1e-4f);
    Vec3 fwd = glm::normalize(Vec3(m * engine::Vec4(0, 0, 1, 0)));
    EXPECT_NEAR(glm::distance(leaf.forward(), fwd), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(leaf.lossyScale(), Vec3(glm::length(Vec3(m[0])))), 0.0f, 1e-4f);
  }
}

// Setting both under a moved, turned and scaled parent gives exactly the world pose asked for,
// on the object and its children, as one change.
TEST_F(TransformCacheTest, PositionAndRotationTogetherUnderATurnedParent) {
  Transform& parent = Make("parent", {1, 2, 3})->transform();
  parent.SetRotation(engine::Euler({0, 90, 30}));
  parent.SetLocalScale({2, 2, 2});
  Transform& t = Make("t")->transform();
  t.SetParent(&parent, false);
  Transform& child = Make("child")->transform();
  child.SetParent(&t, false);
  child.SetLocalPosition({0, 0, 1});
  const engine::Quat q = engine::Euler({10, -40, 0});
  (void)child.position();
  const auto before = child.version();
  t.SetPositionAndRotation({4, 5, 6}, q);
  EXPECT_NEAR(glm::distance(t.position(), Vec3(4, 5, 6)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), q)), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(child.position(), Vec3(4, 5, 6) + q * Vec3(0, 0, 2)), 0.0f, 1e-4f);
  EXPECT_NE(child.version(), before);
}

}  // namespace
