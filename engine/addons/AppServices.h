#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

// The app-services package: a dependency check that completes later (at the end of the
// frame it was asked in) with a status, and crash reporting, which here writes log lines.
class AppServices final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  using Completion = std::function<void(DependencyStatus)>;
  void CheckDependencies(Completion done);
  bool checking() const { return !pending_.empty(); }
  // What the next checks report (tests and devices without the services).
  void SetSimulatedStatus(DependencyStatus s) { simulated_ = s; }

  // "[Crash] <message>" as an error line.
  void ReportCrash(const std::string& message);
  // "[Crash log] <message>" as an info line.
  void Log(const std::string& message);
  int crashReports() const { return crashes_; }

  // The default app, available once a check has succeeded.
  const std::string& defaultApp() const { return defaultApp_; }

  void EndOfFrame() override;

 private:
  std::vector<Completion> pending_;
  DependencyStatus simulated_ = DependencyStatus::Available;
  std::string defaultApp_;
  int crashes_ = 0;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::DependencyStatus, {"Available", 0}, {"UnavailableDisabled", 1},
                   {"UnavailableInvalid", 2}, {"UnavailableMissing", 3},
                   {"UnavailablePermission", 4}, {"UnavailableUpdateRequired", 5},
                   {"UnavailableUpdating", 6}, {"UnavailableOther", 7})
