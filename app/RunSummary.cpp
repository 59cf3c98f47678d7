/*
 * Gathers a run's figures by watching the world from outside: a scene callback collects areas, a
 * log sink counts kills, and a look at the objective index after each frame counts objectives.
 * Saves aren't tracked as they happen but counted from the data folder when asked for. The world
 * must outlive this object, which uses it up to its destructor.
 */
#include "app/RunSummary.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/ObjectiveManager.h"

namespace vorlane {

namespace fs = std::filesystem;

namespace {
// Every enemy that dies goes through the spawn manager, which says so once; nothing reports
// a Kill action.
constexpr std::string_view kKillLine = "Killed enemy and removed it from active list[";
}

RunSummary::RunSummary(engine::World& world, fs::path dataDir)
    : world_(world), dataDir_(std::move(dataDir)), wallStart_(std::chrono::steady_clock::now()) {
  // Taken from the file clock because savesWritten compares it with file times; the steady
  // wallStart_ only measures elapsed time.
  started_ = fs::file_time_type::clock::now();
  world_.scenes().AddSceneLoaded([this](engine::Scene& scene) {
    if (scene.name() == "Main") return;
    if (std::find(areas_.begin(), areas_.end(), scene.name()) == areas_.end())
      areas_.push_back(scene.name());
  });
  sink_ = world_.log().AddSink([this](engine::LogLevel, std::string_view text) {
    if (text.find(kKillLine) != std::string_view::npos) ++kills_;
  });
}

RunSummary::~RunSummary() {
  // The sink captures this, so it must not stay in the log once the object is gone.
  world_.log().RemoveSink(sink_);
}

void RunSummary::AfterFrame() {
  ObjectiveManager* om = objectiveManager_.Get();
  if (!om) {
    auto all = world_.FindObjectsOfType<ObjectiveManager>();
    if (all.empty()) return;
    om = all.front();
    objectiveManager_.Reset(om);
    // The index found first is only the starting point, so objectives completed before it aren't
    // counted.
    lastIndex_ = om->objIndex;
  }
  // The index moves on by one per completed objective (and wraps after the last).
  if (om->objIndex != lastIndex_) {
    // From 2 to 3 counts one, and so does a wrap from the last index to 0; a step back from 3 to 2
    // only updates lastIndex_.
    if (om->objIndex > lastIndex_ || om->objIndex == 0) ++objectives_;
    lastIndex_ = om->objIndex;
  }
}

int RunSummary::savesWritten() const {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dataDir_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (name == "vorlane.log" || name.find(".tmp") != std::string::npos) continue;
    // Counts files rather than writes: a slot saved twice in the run adds one.
    if (it->last_write_time(ec) >= started_) ++n;
  }
  return n;
}

std::string RunSummary::Text(long long frames, double gameSeconds) const {
  std::string areas;
  for (const std::string& a : areas_) areas += (areas.empty() ? "" : ", ") + a;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  return fmt::format(
      "Run summary\n"
      "  areas visited:        {}\n"
      "  objectives completed: {}\n"
      "  enemies killed:       {}\n"
      "  save files written:   {}\n"
      "  frames:               {} ({:.1f} s of game time, {:.1f} s to run)\n",
      areas.empty() ? "none" : areas, objectives_, kills_, savesWritten(), frames, gameSeconds,
      wall);
}

}  // namespace vorlane
