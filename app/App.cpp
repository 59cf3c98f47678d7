#include "app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/FramePacer.h"
#include "app/RunSummary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/EnumNames.h"
#include "engine/data/FileIO.h"
#include "engine/data/Paths.h"
#include "engine/gfx/DevOverlay.h"
#include "engine/gfx/GameWindow.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/core/Manager.h"
#include "game/core/ScriptProbes.h"
#include "game/core/TimeStamp.h"

namespace vorlane {

namespace {

constexpr const char* kRootScene = "Main";
constexpr double kFrameSeconds = 1.0 / 30.0;

std::atomic<bool> stopRequested{false};

// Wall-clock cost of each frame, for --stats.
struct FrameTimes {
  std::vector<double> ms;
  // The first frame that loaded a scene after the root one, and which. Its objects start
  // in the next frame, so the figure reported is the slower of the two.
  long long areaLoadFrame = -1;
  std::string areaLoadScene;

  nlohmann::json ToJson() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double q) {
      if (sorted.empty()) return 0.0;
      // Nearest rank: the smallest time that at least q of the frames don't exceed.
      size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
      return sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1];
    };
    nlohmann::json j = {{"count", ms.size()},
                        {"medianMs", rank(0.5)},
                        {"p99Ms", rank(0.99)},
                        {"maxMs", sorted.empty() ? 0.0 : sorted.back()},
                        {"maxFrame", ms.empty() ? -1 : std::max_element(ms.begin(), ms.end()) -
                                                              ms.begin()}};
    if (areaLoadFrame >= 0) {
      size_t at = static_cast<size_t>(areaLoadFrame);
      if (at + 1 < ms.size() && ms[at + 1] > ms[at]) ++at;
      j["areaLoad"] = {{"frame", at}, {"scene", areaLoadScene}, {"ms", ms[at]}};
    } else {
      j["areaLoad"] = nullptr;
    }
    return j;
  }
};

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto fail = [&](const std::string& message) {
    err << "vorlane: " << message << "\n";
    return 1;
  };
  std::string error;
  auto options = ParseAppOptions(args, error);
  if (!options) {
    err << "vorlane: " << error << "\n" << AppUsage();
    return 1;
  }
  if (options->help) {
    out << AppUsage();
    return 0;
  }

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path assets = options->assetsDir;
  if (!fs::is_directory(assets, ec)) return fail("no assets folder at '" + assets.string() + "'");
  if (!fs::is_regular_file(assets / "scenes" / (std::string(kRootScene) + ".json"), ec))
    return fail("the assets folder '" + assets.string() + "' has no scenes/Main.json");

  // Every save would fail in a folder that can't take files: say so now, not mid-game.
  fs::path dataDir = options->dataDir.empty() ? engine::Paths::DefaultDataDir()
                                              : fs::path(options->dataDir);
  if (!engine::EnsureWritableFolder(dataDir, error))
    return fail("the data folder '" + dataDir.string() + "' can't be used: " + error);

  if (!options->script.empty() && !fs::is_regular_file(options->script, ec))
    return fail("no input script at '" + options->script + "'");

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
  wo.dataDir = dataDir;
  // Every line from info up goes to the log file; the terminal shows those from the asked
  // level up.
  const engine::LogLevel level = options->logLevel;
  auto logFile = std::make_shared<std::ofstream>(dataDir / "vorlane.log", std::ios::trunc);
  if (!*logFile) err << "vorlane: the log file '" << (dataDir / "vorlane.log").string()
                     << "' can't be written; the log goes to the terminal only\n";
  wo.configureLog = [level, logFile](engine::Log& log) {
    log.SetLevel(std::min(level, engine::LogLevel::Info));
    log.SetConsole(false);
    log.AddSink([level, logFile](engine::LogLevel l, std::string_view text) {
      if (*logFile) {
        *logFile << (l == engine::LogLevel::Error ? "error: " : "") << text << '\n';
        if (l >= engine::LogLevel::Warning) logFile->flush();
      }
      if (l >= level && level != engine::LogLevel::Off)
        std::fprintf(stderr, "%s%.*s\n", l == engine::LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
    });
  };
  engine::World world(std::move(wo));
  world.time().targetFrameRate = 30;
  // Its saves are stamped by that clock too, from the start's time of day: two saves a second
  // apart on the device's clock (a run plays minutes in seconds) would tie, and which slot is
  // the newer would turn on the moment the run was started.
  struct ClockGuard {
    ~ClockGuard() { TimeStamp::SetClock({}); }
  } clockGuard;
  if (fixedClock) {
    TimeStamp::SetClock([start = TimeStamp::Now(), &world] {
      return start + std::chrono::seconds{
                         static_cast<long long>(world.time().realtimeSinceStartupAsDouble())};
    });
  }
  engine::RemoveStaleTempFiles(dataDir);

  engine::ScriptedInputSource* script = nullptr;
  std::unique_ptr<engine::WorldScriptHost> scriptHost;
  if (!options->script.empty()) {
    auto source = std::make_unique<engine::ScriptedInputSource>();
    if (!source->Load(options->script))
      return fail("the input script '" + options->script + "' could not be read");
    script = source.get();
    world.input().SetSource(std::move(source));
    scriptHost = std::make_unique<engine::WorldScriptHost>(world, *script);
    AddGameProbes(*scriptHost);
  }

  // A window when a display is there: SDL's offscreen and dummy drivers count as none.
  std::unique_ptr<engine::gfx::GameWindow> window;
  if (!options->headless) {
    std::string why;
    engine::gfx::GameWindow::Options wopt;
    wopt.window.width = options->windowWidth;
    wopt.window.height = options->windowHeight;
    wopt.window.fullscreen = options->fullscreen;
    wopt.deviceInput = !script;
    // A screenshot run races through its frames: nothing worth hearing.
    wopt.sound = options->screenshot.empty();
    if (engine::gfx::Window::DisplayAvailable(why))
      window = engine::gfx::GameWindow::Open(world, wopt, why);
    if (window && window->overlay())
      window->overlay()->gameState = [] { return engine::EnumToString(Manager::state()); };
    if (!window) {
      if (!options->screenshot.empty()) return fail("--screenshot needs a display: " + why);
      world.log().Infof("vorlane: {}: running headless", why);
    } else if (engine::DevOverlay* overlay = window->overlay()) {
      overlay->gameState = [] {
        return engine::EnumToString(Manager::state()) + (Manager::paused() ? " (paused)" : "");
      };
    }
  }
  // Headless runs are silent unless asked; sound started by the first scene needs the device.
  const bool sound = options->sound && !window;
  if (sound) world.System<engine::AudioSystem>().OpenDevice();

  std::unique_ptr<RunSummary> summary;
  if (options->summary) summary = std::make_unique<RunSummary>(world, dataDir);

  FrameTimes times;
  long long frame = 0;
  bool rootLoaded = false;
  world.scenes().AddSceneLoaded([&](engine::Scene& scene) {
    if (rootLoaded && times.areaLoadFrame < 0) {
      times.areaLoadFrame = frame;
      times.areaLoadScene = scene.name();
    }
  });
  if (!world.scenes().LoadScene(kRootScene)) return fail("the root scene could not be loaded");
  rootLoaded = true;

  long long limit = -1;
  if (options->frames) limit = *options->frames;
  if (options->seconds) limit = std::llround(*options->seconds / kFrameSeconds);
  if (limit < 0 && !script)
    world.log().Info("vorlane: no --frames, --seconds or --script: running until interrupted");
  // An unbounded headless run goes at the frame rate rather than spinning the processor.
  // A screenshot run draws its frames as fast as it can. A headless run with sound keeps real
  // time, or what plays would run ahead of what is heard.
  const bool paced =
      options->screenshot.empty() && (!manual || window || sound || (limit < 0 && !script));

  int grace = -1;  // frames left after the script finished
  FramePacer pacer;
  for (; limit < 0 || frame < limit; ++frame) {
    if (stopRequested) break;
    if (window && !window->PumpEvents()) break;
    if (manual) manual->Advance(kFrameSeconds);
    const auto start = std::chrono::steady_clock::now();
    world.Tick();
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    times.ms.push_back(ms);
    if (summary) summary->AfterFrame();
    if (window) {
      const bool last = limit >= 0 && frame + 1 == limit;
      const std::string shot = last ? options->screenshot : std::string();
      if (!window->Present(static_cast<float>(ms), world.time().unscaledDeltaTime(), shot, error))
        return fail(error);
      if (last && !shot.empty()) world.log().Infof("vorlane: wrote the screenshot {}", shot);
    }
    if (script) {
      if (script->stopped()) {
        ++frame;
        break;
      }
      if (script->finished() && grace < 0) grace = kScriptGraceFrames;
      if (grace >= 0 && grace-- == 0) {
        ++frame;
        break;
      }
    }
    if (paced) pacer.Wait(manual ? static_cast<int>(std::lround(1.0 / kFrameSeconds))
                                 : world.time().targetFrameRate);
  }
  const bool interrupted = stopRequested.exchange(false);
  if (script && script->finished()) script->Finish();
  world.log().Infof("vorlane: stopped after {} frames{}", world.time().frameCount(),
                    interrupted ? " (interrupted)" : "");

  logFile->flush();
  if (summary) out << summary->Text(world.time().frameCount(), world.time().time());

  if (!options->statsFile.empty()) {
    if (!engine::WriteFileAtomic(options->statsFile, times.ToJson().dump(2) + "\n"))
      return fail("the frame times could not be written to '" + options->statsFile + "'");
  }
  if (script && script->failed()) {
    err << "vorlane: the input script failed: " << script->failure() << "\n";
    return 3;
  }
  return interrupted ? 130 : 0;
}

}  // namespace

void RequestAppStop() {
  stopRequested = true;
}

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    return Run(args, out, err);
  } catch (const std::exception& e) {
    err << "vorlane: " << e.what() << "\n";
  } catch (...) {
    err << "vorlane: an unknown failure\n";
  }
  return 1;
}

}  // namespace vorlane
