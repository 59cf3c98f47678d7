#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class GameObject;

// Plays the interface with a controller (or the keyboard) through UiSystem's selected object:
// Return or the controller's bottom face button clicks it (press, release, click, as a tap
// would), and pushing the "Horizontal"/"Vertical" axes past half-way moves the selection to
// the nearest pressable widget that way. Nothing happens while nothing is selected.
class GamepadFocus final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return -80; }  // after the pointer pass and the sticks

  static constexpr float PUSH = 0.5f;

  void BeginFrame() override;

  // The pressable widget nearest to `from` whose centre lies within 60 degrees of `direction`.
  GameObject* Neighbour(const GameObject& from, Vec2 direction) const;

 private:
  Vec2 lastPush_{0.0f, 0.0f};
};

}  // namespace engine
