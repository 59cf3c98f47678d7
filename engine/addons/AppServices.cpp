/*
 * Dependency checks are queued and answered together at the end of the frame; crash reports become
 * log lines.
 */
#include "engine/addons/AppServices.h"

#include "engine/scene/World.h"

namespace engine {

void AppServices::CheckDependencies(Completion done) {
  pending_.push_back(std::move(done));
}

void AppServices::ReportCrash(const std::string& message) {
  ++crashes_;
  world().log().Errorf("[Crash] {}", message);
}

void AppServices::Log(const std::string& message) {
  world().log().Infof("[Crash log] {}", message);
}

void AppServices::EndOfFrame() {
  if (pending_.empty()) return;
  // The queue is emptied before the calls, so a completion may ask again and is answered next
  // EndOfFrame.
  auto done = std::move(pending_);
  pending_.clear();
  if (simulated_ == DependencyStatus::Available) defaultApp_ = "[DEFAULT]";
  for (auto& f : done)
    if (f) f(simulated_);
}

}  // namespace engine
