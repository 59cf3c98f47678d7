/*
 * Holds the sample game's clip table against the sound files it names. Each entry is looked up as
 * a clip, its file decoded, and the length, format and loudness compared, while a map keyed by the
 * samples finds clips that share the same sound.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/testing/TestWorld.h"

namespace {

using SoundClipFilesTest = engine::testing::TestWorld;

// The sample game's sound files (made by tools/make-sounds) are what its clip table says.
TEST_F(SoundClipFilesTest, EveryClipHasAnAudibleDistinctFileOfItsLength) {
  std::ifstream in(AssetsDir() / "clips/sounds.json");
  // With exceptions off, a missing or malformed table parses to a discarded value, which the
  // object check below catches.
  const auto table = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(table.is_object());
  std::map<std::string, std::string> bySamples;
  for (const auto& [name, entry] : table.items()) {
    SCOPED_TRACE(name);
    const engine::AudioClip* clip = engine::AudioClip::Find(name);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->file().empty());
    auto data = engine::LoadSoundFile(clip->file(), log());
    ASSERT_NE(data, nullptr);
    // Within a sample of the table's length.
    EXPECT_NEAR(data->seconds(), clip->length(), 1.0 / data->rate);
    EXPECT_EQ(data->channels, 1);
    EXPECT_EQ(data->rate, 22050);
    float peak = 0.0f;
    for (float s : data->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.25f);
    // The key is the raw float bytes, so only sample-for-sample copies count as the same.
    const std::string bytes(reinterpret_cast<const char*>(data->samples.data()),
                            data->samples.size() * sizeof(float));
    // On a duplicate, emplace keeps the earlier entry and returns it, which lets the message name
    // the other clip.
    auto [it, fresh] = bySamples.emplace(bytes, name);
    EXPECT_TRUE(fresh) << "sounds the same as " << it->second;
  }
  EXPECT_EQ(bySamples.size(), table.size());
}

}  // namespace
