#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/testing/TestWorld.h"

namespace vorlane {
namespace {

using SampleClipTablesTest = engine::testing::TestWorld;

// Every clip the sample's legacy clip table lists loads: a clip refused for bad keys leaves
// its object standing still without a word in play.
TEST_F(SampleClipTablesTest, EveryLegacyClipOfTheSampleLoads) {
  std::ifstream in(AssetsDir() / "clips" / "legacy.json");
  ASSERT_TRUE(in);
  const nlohmann::json table = nlohmann::json::parse(in, nullptr, true, true);
  ASSERT_TRUE(table.is_object());
  auto& anim = world().System<engine::AnimationSystem>();
  for (const auto& [set, clips] : table.items()) {
    const engine::AnimationSystem::ClipSet* loaded = anim.LoadClipSet("legacy", set);
    ASSERT_NE(loaded, nullptr) << set;
    EXPECT_EQ(loaded->size(), clips.size()) << set;
  }
  EXPECT_FALSE(Logged("error: clips/legacy.json")) << "a clip of the table was refused";
}

}  // namespace
}  // namespace vorlane
