// A town-sized level. Each case is a pair named <Case>/Engine and <Case>/Raw doing the same
// work, so one run gives the wrapper's ratio:
//   TownPath: a path query through NavGraph, and the same three Detour calls made directly;
//   TownMeshLoad: the town's mesh read back from a warm cache by a scan, and the same file
//     read and handed to Detour directly.
// Plus seeker requests through the frame.
#include <cstring>
#include <memory>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include "engine/data/FileIO.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/World.h"

namespace {

using engine::Vec3;

constexpr float TOWN_SIZE = 160.0f;  // metres a side
constexpr int BLOCKS = 10;           // houses per row
constexpr int PAIRS = 256;

struct Town {
  std::unique_ptr<engine::World> world;
  engine::ManualClock* clock = nullptr;
  engine::NavGraph* graph = nullptr;
  engine::NavGeometry level;
  std::vector<std::pair<Vec3, Vec3>> pairs;  // start, end on the streets
};

// The benchmark's own cache folder, so the user's is left alone.
std::filesystem::path BenchCacheDir() {
  return std::filesystem::temp_directory_path() / "vorlane-bench" / "cache";
}

Town& TheTown() {
  static Town town = [] {
    Town t;
    auto clock = std::make_unique<engine::ManualClock>();
    t.clock = clock.get();
    engine::WorldOptions opts;
    opts.clock = std::move(clock);
    opts.seed = 7;
    opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-bench";
    opts.configureLog = [](engine::Log& log) { log.SetConsole(false); };
    t.world = std::make_unique<engine::World>(std::move(opts));
    t.world->System<engine::NavSystem>().SetCacheDir(BenchCacheDir());

    engine::NavGeometry& level = t.level;
    const float half = TOWN_SIZE * 0.5f;
    level.AddBox(engine::Bounds::FromMinMax({-half, -0.5f, -half}, {half, 0, half}));
    const float pitch = TOWN_SIZE / BLOCKS;
    for (int i = 0; i < BLOCKS; ++i)
      for (int j = 0; j < BLOCKS; ++j) {
        const Vec3 c(-half + pitch * (i + 0.5f), 3.0f, -half + pitch * (j + 0.5f));
        // Houses of varying size, some with a porch step.
        const float w = pitch * (0.45f + 0.05f * static_cast<float>((i * 7 + j * 3) % 5));
        level.AddBox(engine::Bounds{c, Vec3(w * 0.5f, 3.0f, w * 0.4f)});
        if ((i + j) % 3 == 0)
          level.AddBox(engine::Bounds{c + Vec3(0, -2.85f, w * 0.5f), Vec3(1.5f, 0.15f, 1.0f)});
      }
    t.graph = t.world->CreateGameObject("Graph")->AddComponent<engine::NavGraph>();
    t.graph->cellSize = 0.25f;
    t.graph->scanOnStart = false;
    if (!t.graph->ScanTriangles(level)) std::abort();
    // Street corners to street corners, far apart.
    auto& rng = t.world->random();
    auto street = [&] {
      const int a = static_cast<int>(rng.Range(0.0f, static_cast<float>(BLOCKS)));
      const int b = static_cast<int>(rng.Range(0.0f, static_cast<float>(BLOCKS)));
      return Vec3(-half + pitch * a + 0.5f, 0, -half + pitch * b + 0.5f);
    };
    for (int k = 0; k < PAIRS; ++k) t.pairs.emplace_back(street(), street());
    return t;
  }();
  return town;
}

void BM_NavGraphFindPath(benchmark::State& state) {
  Town& t = TheTown();
  size_t k = 0;
  for (auto _ : state) {
    const auto& [a, b] = t.pairs[k++ % t.pairs.size()];
    engine::Path p = t.graph->FindPath(a, b, ~(1u << 2));
    benchmark::DoNotOptimize(p.vectorPath.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavGraphFindPath)->Name("TownPath/Engine");

// The same three Detour calls the wrapper makes, with nothing around them.
void BM_DetourDirect(benchmark::State& state) {
  Town& t = TheTown();
  const dtNavMeshQuery* q = t.graph->detourQuery();
  dtQueryFilter filter;
  filter.setIncludeFlags(0x7FFF);
  filter.setExcludeFlags(0x8000);
  const float ext[3] = {1.0f, t.graph->agentHeight, 1.0f};
  std::vector<dtPolyRef> polys(4096);
  std::vector<float> straight(1024 * 3);
  size_t k = 0;
  for (auto _ : state) {
    const auto& [a, b] = t.pairs[k++ % t.pairs.size()];
    const float sa[3] = {a.x, a.y, a.z}, sb[3] = {b.x, b.y, b.z};
    float pa[3], pb[3];
    dtPolyRef ra = 0, rb = 0;
    q->findNearestPoly(sa, ext, &filter, &ra, pa);
    q->findNearestPoly(sb, ext, &filter, &rb, pb);
    int n = 0, m = 0;
    q->findPath(ra, rb, pa, pb, &filter, polys.data(), &n, 4096);
    if (n > 0)
      q->findStraightPath(pa, pb, polys.data(), n, straight.data(), nullptr, nullptr, &m, 1024);
    std::vector<Vec3> out(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
      out[static_cast<size_t>(i)] = Vec3(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DetourDirect)->Name("TownPath/Raw");

// A scan that finds the town's mesh kept: hash the input, read and check the file, start
// Detour, flag the polygons.
void BM_ScanFromCache(benchmark::State& state) {
  Town& t = TheTown();
  engine::NavGraph* g = t.world->CreateGameObject("Again")->AddComponent<engine::NavGraph>();
  g->cellSize = t.graph->cellSize;
  g->scanOnStart = false;
  for (auto _ : state) {
    if (!g->ScanTriangles(t.level)) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(g->detourMesh());
  }
  t.world->DestroyImmediate(&g->gameObject());
}
BENCHMARK(BM_ScanFromCache)->Name("TownMeshLoad/Engine");

// The same file read and handed to Detour with nothing around it.
void BM_DetourFromFile(benchmark::State& state) {
  Town& t = TheTown();
  const engine::NavMeshCache cache(BenchCacheDir());
  const auto file = cache.FileFor(engine::NavMeshCache::Hash(t.level, t.graph->BuildSettings()));
  for (auto _ : state) {
    std::optional<std::string> bytes = engine::ReadFile(file);
    if (!bytes) {
      state.SkipWithError("no cache file");
      break;
    }
    const int size = static_cast<int>(bytes->size() - engine::NavMeshCache::HEADER_SIZE);
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(data, bytes->data() + engine::NavMeshCache::HEADER_SIZE, size);
    engine::DetourMeshPtr mesh(dtAllocNavMesh());
    mesh->init(data, size, DT_TILE_FREE_DATA);
    engine::DetourQueryPtr query(dtAllocNavMeshQuery());
    query->init(mesh.get(), 8192);
    benchmark::DoNotOptimize(mesh.get());
  }
}
BENCHMARK(BM_DetourFromFile)->Name("TownMeshLoad/Raw");

// Seekers asking every frame: requests queued, run at the frame's end, called back.
void BM_SeekerRequestsPerFrame(benchmark::State& state) {
  Town& t = TheTown();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Seeker*> seekers;
  int done = 0;
  for (int i = 0; i < n; ++i) {
    auto* s = t.world->CreateGameObject("Seeker")->AddComponent<engine::Seeker>();
    s->pathCallback = [&done](const std::shared_ptr<engine::Path>&) { ++done; };
    seekers.push_back(s);
  }
  size_t k = 0;
  for (auto _ : state) {
    for (auto* s : seekers) {
      const auto& [a, b] = t.pairs[k++ % t.pairs.size()];
      s->StartPath(a, b);
    }
    t.clock->Advance(1.0 / 30.0);
    t.world->Tick();
  }
  for (auto* s : seekers) t.world->DestroyImmediate(&s->gameObject());
  state.SetItemsProcessed(state.iterations() * n);
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_SeekerRequestsPerFrame)->Arg(20);

}  // namespace
