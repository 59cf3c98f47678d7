// Cost of text layout as the renderer asks for it every frame: a label's wrapped lines with
// each character's pen position and colour, with the TrueType metric.
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/scene/World.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Label.h"

namespace {

void BM_LabelLayout(benchmark::State& state) {
  engine::WorldOptions opts;
  opts.clock = std::make_unique<engine::ManualClock>();
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-bench";
  opts.assetsDir = VORLANE_ASSETS;
  engine::World world(std::move(opts));
  world.log().SetConsole(false);
  if (!world.System<engine::Fonts>().font()) {
    state.SkipWithError("the shipped font could not be read");
    return;
  }
  auto* label = world.CreateGameObject("Message")->AddComponent<engine::Label>();
  label->fontSize = 20;
  label->lineWidth = static_cast<float>(state.range(0));
  label->SetText(
      "[ffcc33]The pawnbroker[-] buys junk. He trades skills for vinyls, and he knows where the "
      "key to the [00ff00]pump station[-] is: ask him twice. Lamps you pass become your respawn "
      "point; dark places need a light.");
  size_t glyphs = 0;
  for (auto _ : state) {
    auto placed = label->Layout();
    glyphs += placed.size();
    benchmark::DoNotOptimize(placed.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(glyphs));
}
BENCHMARK(BM_LabelLayout)->Arg(0)->Arg(520);

}  // namespace
