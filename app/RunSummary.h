#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class World;
}

namespace vorlane {

class ObjectiveManager;

// What a run did, for the line the demo ends with: the areas it loaded, the objectives it
// completed, the enemies killed (as the spawn manager reports each death), the save files
// written to the data folder, and its frames and time.
class RunSummary {
 public:
  RunSummary(engine::World& world, std::filesystem::path dataDir);
  ~RunSummary();
  RunSummary(const RunSummary&) = delete;
  RunSummary& operator=(const RunSummary&) = delete;

  // Call once a frame, after the Tick.
  void AfterFrame();
  std::string Text(long long frames, double gameSeconds) const;

  const std::vector<std::string>& areas() const { return areas_; }
  int objectivesCompleted() const { return objectives_; }
  int enemiesKilled() const { return kills_; }
  int savesWritten() const;

 private:
  engine::World& world_;
  std::filesystem::path dataDir_;
  std::filesystem::file_time_type started_;
  std::chrono::steady_clock::time_point wallStart_;
  std::vector<std::string> areas_;
  int objectives_ = 0;
  int kills_ = 0;
  int lastIndex_ = -1;
  int sink_ = -1;
  engine::Ref<ObjectiveManager> objectiveManager_;
};

}  // namespace vorlane
