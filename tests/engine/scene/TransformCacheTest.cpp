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

namespace {

// Every world value the cache gives against ones worked out from the local values up the
// chain, and against the matrix.
void ExpectPoseMatchesMatrix(const Transform& t, const char* who) {
  SCOPED_TRACE(who);
  const Transform* parent = t.parent();
  EXPECT_EQ(t.position(), parent ? parent->TransformPoint(t.localPosition()) : t.localPosition());
  engine::Quat rotation = t.localRotation();
  for (const Transform* p = parent; p; p = p->parent()) rotation = p->localRotation() * rotation;
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), rotation)), 1.0f, 1e-5f);
  engine::Mat4 m = t.localToWorldMatrix();
  EXPECT_NEAR(glm::distance(t.position(), Vec3(m[3])), 0.0f, 1e-4f);
  Vec3 fwd = glm::normalize(Vec3(m * engine::Vec4(0, 0, 1, 0)));
  EXPECT_NEAR(glm::distance(t.forward(), fwd), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(t.lossyScale(), Vec3(glm::length(Vec3(m[0])))), 0.0f, 1e-4f);
}

class TransformMarkingTest : public engine::testing::TestWorld {};

// A second write under a subtree nobody has looked at since the first marks nothing again; a
// look at any one of them (its version, its pose, its flag) must make the next write reach it.
TEST_F(TransformMarkingTest, AWriteAfterAnyLookReachesWhatWasLookedAt) {
  Transform& root = Make("root", {1, 2, 3})->transform();
  Transform& mid = Make("mid")->transform();
  Transform& leaf = Make("leaf")->transform();
  mid.SetParent(&root, false);
  leaf.SetParent(&mid, false);
  mid.SetLocalPosition({0, 1, 0});
  leaf.SetLocalPosition({0, 0, 2});
  float step = 0.0f;
  auto moveRoot = [&] { root.SetPosition({step += 1.0f, 0, 0}); };
  auto turnRoot = [&] { root.SetRotation(engine::Euler({0, step += 10.0f, 0})); };
  auto moveMid = [&] { mid.SetLocalPosition({0, step += 1.0f, 0}); };
  auto turnMid = [&] { mid.SetLocalRotation(engine::Euler({step += 10.0f, 0, 0})); };
  struct Case {
    const char* what;
    std::function<void()> first;
    std::function<void()> second;
  };
  const Case cases[] = {
      {"root moves twice", moveRoot, moveRoot},
      {"root turns, then moves", turnRoot, moveRoot},
      {"mid moves, then the root turns", moveMid, turnRoot},
      {"mid turns twice", turnMid, turnMid},
      {"root moves, then mid turns", moveRoot, turnMid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Transform* looked : {&mid, &leaf}) {
      SCOPED_TRACE(looked == &mid ? "mid looked at" : "leaf looked at");
      ExpectPoseMatchesMatrix(leaf, "leaf before");
      c.first();
      const auto version = looked->version();
      c.second();
      EXPECT_NE(looked->version(), version);

      c.first();
      (void)looked->position();
      c.second();
      ExpectPoseMatchesMatrix(*looked, "looked at");
      ExpectPoseMatchesMatrix(leaf, "leaf");

      c.first();
      (void)looked->rotation();
      c.second();
      ExpectPoseMatchesMatrix(*looked, "looked at");
      ExpectPoseMatchesMatrix(leaf, "leaf");

      c.first();
      looked->SetHasChanged(false);
      c.second();
      EXPECT_TRUE(looked->hasChanged());
    }
  }
}

// A turn or a scale leaves the own world position as it was and moves the children.
TEST_F(TransformMarkingTest, ATurnKeepsTheOwnPositionAndMovesTheChildren) {
  Transform& parent = Make("parent", {1, 2, 3})->transform();
  Transform& child = Make("child")->transform();
  child.SetParent(&parent, false);
  child.SetLocalPosition({0, 0, 1});
  struct Case {
    const char* what;
    std::function<void()> write;
    Vec3 childAt;
  };
  const Case cases[] = {
      {"turned in world space", [&] { parent.SetRotation(engine::Euler({0, 90, 0})); }, {2, 2, 3}},
      {"turned locally", [&] { parent.SetLocalRotation(engine::Euler({0, -90, 0})); }, {0, 2, 3}},
      {"scaled", [&] { parent.SetLocalScale({3, 3, 3}); }, {-2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)parent.position();
    (void)child.position();
    c.write();
    EXPECT_NEAR(glm::distance(parent.position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(child.position(), c.childAt), 0.0f, 1e-4f);
    ExpectPoseMatchesMatrix(parent, "parent");
    ExpectPoseMatchesMatrix(child, "child");
  }
}

}  // namespace
