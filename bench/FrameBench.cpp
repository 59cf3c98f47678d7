// Cost of the frame loop itself: N objects with one Update each.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

namespace {

// Shared by both benchmarks. Its update is a single float add, so the time measured is nearly all
// the engine's own work around the call.
class Spinner : public engine::Component {
  VORLANE_COMPONENT(Spinner)
 public:
  void Update() override { angle += 1.0f; }
  float angle = 0.0f;
};

void BM_FrameWithUpdates(benchmark::State& state) {
  auto clock = std::make_unique<engine::ManualClock>();
  // Taken before the move below empties the unique_ptr; the loop needs it to advance the clock by
  // hand.
  engine::ManualClock* c = clock.get();
  engine::WorldOptions opts;
  opts.clock = std::move(clock);
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-bench";
  engine::World world(std::move(opts));
  world.log().SetConsole(false);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateGameObject("spinner")->AddComponent<Spinner>();
  for (auto _ : state) {
    // A fixed step, so the simulated time per tick doesn't depend on how fast the machine runs.
    c->Advance(1.0 / 30.0);
    world.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Rate plus invert gives time over count, in seconds: a 50 us tick over 1000 components reads
  // 5e-8, or 50 ns.
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000);

}  // namespace

namespace {

// Destroying a crowd at once, as a scene switch does: each destroy should cost the same
// however many objects there are.
void BM_DestroyObjects(benchmark::State& state) {
  auto clock = std::make_unique<engine::ManualClock>();
  engine::ManualClock* c = clock.get();
  engine::WorldOptions opts;
  opts.clock = std::move(clock);
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-bench";
  engine::World world(std::move(opts));
  world.log().SetConsole(false);
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> made;
  made.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    // These pointers are to objects the previous iteration destroyed.
    made.clear();
    for (int i = 0; i < n; ++i) {
      engine::GameObject* go = world.CreateGameObject("spinner");
      go->AddComponent<Spinner>();
      made.push_back(go);
    }
    state.ResumeTiming();
    for (engine::GameObject* go : made) world.Destroy(go);
    c->Advance(1.0 / 30.0);
    // Timed along with the destroys, so any work they leave to the frame is counted.
    world.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// With a constant cost per destroy, the larger case takes ten times as long and items per second
// match.
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
