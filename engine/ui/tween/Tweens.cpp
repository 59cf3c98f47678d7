/*
 * Keeps tween groups by name, making each when first asked for, and steps them all with the
 * frame's three time deltas.
 */
#include "engine/ui/tween/Tweens.h"

#include "engine/base/Scratch.h"
#include "engine/scene/World.h"

namespace engine {

TweenGroup& Tweens::Group(std::string_view name) {
  auto it = groups_.find(name);
  if (it != groups_.end()) return *it->second;
  auto g = std::make_unique<TweenGroup>(std::string(name));
  // The group lives on the heap, so this reference outlasts the move into the map.
  TweenGroup& ref = *g;
  groups_.emplace(std::string(name), std::move(g));
  return ref;
}

float Tweens::gameClockDelta() const {
  return gameClock_ ? gameClock_() : world().time().unscaledDeltaTime();
}

void Tweens::AfterLateUpdate() {
  const Time& t = world().time();
  float scaled = t.deltaTime();
  float unscaled = t.unscaledDeltaTime();
  // Read once per frame, so the groups all advance by the same game time.
  float game = gameClock_ ? gameClock_() : unscaled;
  // A callback may make a new group: walk the names first.
  Scratch<TweenGroup*> groups;
  for (auto& [name, g] : groups_) groups->push_back(g.get());
  for (TweenGroup* g : *groups) g->Advance(scaled, unscaled, game);
}

}  // namespace engine
