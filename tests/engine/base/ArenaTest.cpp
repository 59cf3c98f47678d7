#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/Arena.h"
#include "engine/scene/Component.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

std::uintptr_t Address(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

struct Block {
  unsigned char* p;
  std::size_t size;
  unsigned char mark;
};

// Every block keeps what was written to it while all the others are written too.
void FillAndCheck(const std::vector<std::size_t>& sizes, int rounds, unsigned char seed) {
  std::vector<Block> blocks;
  for (int r = 0; r < rounds; ++r)
    for (std::size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(arena::Allocate(size));
      const auto mark = static_cast<unsigned char>(seed + blocks.size());
      std::memset(p, mark, size);
      blocks.push_back({p, size, mark});
    }
  for (const Block& b : blocks) {
    for (std::size_t i = 0; i < b.size; ++i)
      ASSERT_EQ(b.p[i], b.mark) << "a block of " << b.size << " was written by another";
    if (arena::kServes && b.size <= arena::kLargest) EXPECT_EQ(Address(b.p) % arena::kBlock, 0u);
  }
  for (const Block& b : blocks) arena::Free(b.p, b.size);
}

const std::vector<std::size_t> kSizes = {1, 63, 64, 65, 320, 448, 4095, 4096, 4097, 20000};

TEST(ArenaTest, BlocksOfEverySizeAreTheirOwn) {
  FillAndCheck(kSizes, 200, 1);
}

TEST(ArenaTest, AFreedBlockServesTheNextOfItsSizeOnly) {
  if (!arena::kServes) GTEST_SKIP() << "everything goes to the global heap here";
  void* a = arena::Allocate(300);
  arena::Free(a, 300);
  void* other = arena::Allocate(100);  // another size: not the freed block
  EXPECT_NE(other, a);
  void* b = arena::Allocate(310);  // the same size class
  EXPECT_EQ(b, a);
  arena::Free(b, 310);
  arena::Free(other, 100);
}

TEST(ArenaTest, OverAlignedRequestsGetTheirAlignment) {
  for (const std::size_t align : {64, 128, 4096}) {
    void* p = arena::Allocate(200, std::align_val_t{align});
    EXPECT_EQ(Address(p) % align, 0u) << align;
    std::memset(p, 7, 200);
    arena::Free(p, 200, std::align_val_t{align});
  }
}

TEST(ArenaTest, ThreadsMayAllocateAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] { FillAndCheck(kSizes, 100, static_cast<unsigned char>(40 * t)); });
  for (auto& th : threads) th.join();
}

class Probe : public Component {
  VORLANE_COMPONENT(Probe)

 public:
  char payload[3000] = {};  // a size no other test's blocks have
};

// A level's components lie together in the arena's chunks, whatever else the heap holds.
class ArenaComponentTest : public engine::testing::TestWorld {};

TEST_F(ArenaComponentTest, ComponentsComeFromTheArena) {
  if (!arena::kServes) GTEST_SKIP() << "everything goes to the global heap here";
  GameObject* go = Make("Probe");
  std::vector<Probe*> probes;
  for (int i = 0; i < 8; ++i) probes.push_back(go->AddComponent<Probe>());
  for (size_t i = 1; i < probes.size(); ++i) {
    EXPECT_EQ(Address(probes[i]) % arena::kBlock, 0u);
    // Nothing else was put between them: consecutive blocks, bar a chunk boundary.
    const std::uintptr_t gap = Address(probes[i]) - Address(probes[i - 1]);
    EXPECT_TRUE(gap == (sizeof(Probe) + arena::kBlock - 1) / arena::kBlock * arena::kBlock ||
                Address(probes[i]) % arena::kChunk == 0)
        << "gap " << gap;
  }
  // A destroyed component's block serves the next one of its size.
  Probe* last = probes.back();
  world().DestroyImmediate(last);
  Step(1);  // the frame's sweep frees it
  EXPECT_EQ(go->AddComponent<Probe>(), last);
}

}  // namespace
