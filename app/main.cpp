// The `vorlane` executable: runs the game on an assets folder, headless for now.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kRootScene = "Main";
constexpr double kFrameSeconds = 1.0 / 30.0;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vorlane: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = vorlane::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return Fail(error + "\n" + vorlane::AppUsage());
  if (options->help) {
    std::fputs(vorlane::AppUsage().c_str(), stdout);
    return 0;
  }

  namespace fs = std::filesystem;
  fs::path assets = options->assetsDir;
  if (!fs::is_directory(assets)) return Fail("no assets folder at '" + assets.string() + "'");
  if (!fs::is_regular_file(assets / "scenes" / (std::string(kRootScene) + ".json"))) {
    return Fail("the assets folder '" + assets.string() + "' has no scenes/Main.json");
  }

  // A scripted or bounded run is deterministic: its clock advances one frame per tick.
  const bool fixedClock = options->headless || !options->script.empty() || options->frames ||
                          options->seconds;
  engine::ManualClock* manual = nullptr;
  engine::WorldOptions wo;
  if (fixedClock) {
    auto clock = std::make_unique<engine::ManualClock>();
    manual = clock.get();
    wo.clock = std::move(clock);
  }
  wo.seed = options->seed;
  wo.assetsDir = assets;
  if (!options->dataDir.empty()) wo.dataDir = options->dataDir;
  engine::World world(std::move(wo));
  world.log().SetLevel(options->logLevel);
  world.time().targetFrameRate = 30;

  engine::ScriptedInputSource* script = nullptr;
  if (!options->script.empty()) {
    auto source = std::make_unique<engine::ScriptedInputSource>();
    if (!source->Load(options->script)) return Fail("the input script could not be read");
    script = source.get();
    world.input().SetSource(std::move(source));
  }

  if (!world.scenes().LoadScene(kRootScene)) return Fail("the root scene could not be loaded");

  long long limit = -1;
  if (options->frames) limit = *options->frames;
  if (options->seconds) limit = static_cast<long long>(*options->seconds / kFrameSeconds + 0.5);
  if (limit < 0 && fixedClock && !script) limit = 30 * 60;  // a headless run stops on its own

  auto next = std::chrono::steady_clock::now();
  for (long long frame = 0; limit < 0 || frame < limit; ++frame) {
    if (manual) manual->Advance(kFrameSeconds);
    world.Tick();
    if (script && script->stopped()) break;
    if (!manual) {
      next += std::chrono::microseconds(static_cast<long long>(kFrameSeconds * 1e6));
      std::this_thread::sleep_until(next);
    }
  }
  world.log().Infof("vorlane: stopped after {} frames", world.time().frameCount());
  return 0;
}
