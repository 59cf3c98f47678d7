#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/TimeStamp.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {
namespace {

// The whole arc plays about eighteen minutes of game time.
constexpr int WHOLE_RUN_FRAMES = 30 * 60 * 25;

class DemoReplayTest : public engine::testing::TestWorld {
 protected:
  // The saves' stamps follow the game's clock: on the device's, two runs may fall either side
  // of a second's turn, and the hub then shows another slot as the newer.
  void SetUp() override {
    TestWorld::SetUp();
    TimeStamp::SetClock([this] {
      using namespace std::chrono;
      return local_days{year{2026} / 1 / 1} + seconds{static_cast<long>(world().time().time())};
    });
  }
  void TearDown() override {
    TimeStamp::SetClock({});
    TestWorld::TearDown();
  }

  // Plays the demo in a fresh World on an empty data folder; once a second of game time, a hash
  // of every object's name and pose and of the game's state.
  std::vector<std::uint64_t> Play() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ec))
      std::filesystem::remove_all(entry.path(), ec);
    Reset(AssetsDir());
    engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
    EXPECT_NE(source, nullptr);
    if (!source) return {};
    std::vector<std::uint64_t> hashes;
    for (int frame = 1; frame <= WHOLE_RUN_FRAMES && !source->stopped(); ++frame) {
      Step();
      if (frame % 30 == 0) hashes.push_back(Hash());
    }
    EXPECT_TRUE(source->stopped() && !source->failed()) << source->failure();
    return hashes;
  }

  std::uint64_t Hash() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    // The game's state beside the poses: phase, objective, credits and what is carried.
    if (PlayerData* pd = PlayerManager::playerData()) {
      mix(&pd->gamePhase, sizeof pd->gamePhase);
      mix(&pd->credits, sizeof pd->credits);
    }
    if (ObjectiveManager* om = PlayerManager::objectives()) mix(&om->objIndex, sizeof om->objIndex);
    if (ItemManager* items = ItemManager::instance()) {
      for (const std::string& id : items->inventoryItemIds()) mix(id.data(), id.size() + 1);
      for (const GameItemPtr& q : items->questItems())
        if (q) mix(q->internalID.data(), q->internalID.size() + 1);
      if (const GameItemPtr& gun = items->currentGun())
        mix(gun->internalID.data(), gun->internalID.size() + 1);
    }
    for (const auto& go : world().objects()) {
      if (!go || !go->IsAlive()) continue;
      mix(go->name().data(), go->name().size());
      const bool active = go->activeInHierarchy();
      mix(&active, sizeof active);
      const engine::Vec3 p = go->transform().position();
      const engine::Quat q = go->transform().rotation();
      mix(&p, sizeof p);
      mix(&q, sizeof q);
    }
    return h;
  }
};

// The same seed and the same input script give the same game, frame for frame.
TEST_F(DemoReplayTest, TwoRunsOfTheDemoAreTheSame) {
  const std::vector<std::uint64_t> first = Play();
  const std::vector<std::uint64_t> second = Play();
  ASSERT_GE(first.size(), 240u);  // the demo plays over four minutes
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "second " << i + 1;
}

}  // namespace
}  // namespace vorlane
