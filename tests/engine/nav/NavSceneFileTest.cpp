/*
 * Checks how navigation components are read from scene text. Build parses a scene and activates
 * its objects when building succeeds, so a test can look them up by name or see that a bad value
 * refuses the whole scene.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/SceneBuilder.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/Seeker.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::NavGraph;
using engine::Seeker;

class NavSceneFileTest : public engine::testing::TestWorld {
 protected:
  // Returns false before anything is activated when the builder refuses the text. Text that isn't
  // valid JSON throws from parse instead.
  bool Build(const char* text) {
    auto roots = engine::SceneBuilder::BuildScene(world(), nlohmann::json::parse(text), "nav.json",
                                                  *world().activeScene());
    if (!roots) return false;
    world().ActivateBuilt(*roots);
    return true;
  }
};

TEST_F(NavSceneFileTest, TheGraphAndSeekerFieldsAreRead) {
  ASSERT_TRUE(Build(R"({"objects": [
    {"id": 1, "name": "Graph", "components": [{"type": "NavGraph", "agentRadius": 0.5,
      "walkableLayers": ["Default", "Water"], "scanOnStart": false, "unreachableIsError": true,
      "tagVolumes": [{"center": [0, 1, 0], "size": [0.4, 2, 1.5], "tag": 2}]}]},
    {"id": 2, "name": "Enemy", "components": [{"type": "Seeker", "traversableTags": [0, 1]}]}
  ]})"));
  auto* g = world().Find("Graph")->GetComponent<NavGraph>();
  ASSERT_TRUE(g);
  EXPECT_FLOAT_EQ(g->agentRadius, 0.5f);
  // One bit per layer: Default is layer 0 and Water layer 4, giving 0b10001.
  EXPECT_EQ(g->WalkableLayerMask(), (1u << 0) | (1u << 4));
  EXPECT_TRUE(g->unreachableIsError);
  ASSERT_EQ(g->tagVolumes.size(), 1u);
  EXPECT_EQ(g->tagVolumes[0].tag, 2);
  auto* s = world().Find("Enemy")->GetComponent<Seeker>();
  ASSERT_TRUE(s);
  // Tags 0 and 1 set bits 0 and 1.
  EXPECT_EQ(s->traversableTags, 0b11u);
}

TEST_F(NavSceneFileTest, TagsOutsideZeroToThirtyOneFailTheFile) {
  // Tag 0 is fine, but 32 has no bit in a 32-bit mask; one bad entry is enough.
  EXPECT_FALSE(Build(R"({"objects": [{"id": 1, "name": "E",
    "components": [{"type": "Seeker", "traversableTags": [0, 32]}]}]})"));
  EXPECT_TRUE(Logged("traversableTags"));
  EXPECT_FALSE(Build(R"({"objects": [{"id": 1, "name": "G",
    "components": [{"type": "NavGraph", "tagVolumes": [{"tag": -1}]}]}]})"));
  EXPECT_TRUE(Logged("tag"));
  EXPECT_EQ(world().Find("E"), nullptr);
}

}  // namespace
