// Cost of the frame loop itself: N objects with one Update each.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

namespace {

class Spinner : public engine::Component {
  VORLANE_COMPONENT(Spinner)
 public:
  void Update() override { angle += 1.0f; }
  float angle = 0.0f;
};

void BM_FrameWithUpdates(benchmark::State& state) {
  auto clock = std::make_unique<engine::ManualClock>();
  engine::ManualClock* c = clock.get();
  engine::WorldOptions opts;
  opts.clock = std::move(clock);
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-bench";
  engine::World world(std::move(opts));
  world.log().SetConsole(false);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateGameObject("spinner")->AddComponent<Spinner>();
  for (auto _ : state) {
    c->Advance(1.0 / 30.0);
    world.Tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000);

}  // namespace
