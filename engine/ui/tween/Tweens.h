#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/WorldSystem.h"
#include "engine/ui/tween/TweenGroup.h"

namespace engine {

// Every tween group of the World, advanced once per frame after LateUpdate (so tweens
// write over what Update and LateUpdate set). Groups are made on first use by name; the
// widget toolkit's own tweens are in TOOLKIT.
class Tweens final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return 10; }

  static constexpr std::string_view TOOLKIT = "toolkit";

  TweenGroup& Group(std::string_view name);
  TweenGroup& toolkit() { return Group(TOOLKIT); }
  bool HasGroup(std::string_view name) const { return groups_.contains(name); }

  // The game's real-time clock: seconds since the last frame, read once per frame for
  // GameClock tweens. Unset, they use the World's unscaled time.
  void SetGameClock(std::function<float()> deltaSource) { gameClock_ = std::move(deltaSource); }
  // This frame's step of the game's clock (the unscaled step when none is set).
  float gameClockDelta() const;

  void AfterLateUpdate() override;

 private:
  std::map<std::string, std::unique_ptr<TweenGroup>, std::less<>> groups_;
  std::function<float()> gameClock_;
};

}  // namespace engine
