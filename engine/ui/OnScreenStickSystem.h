#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class OnScreenStick;

// Hands fingers to the enabled on-screen sticks right after input is sampled, before any
// fixed step reads the sticks: a finger that goes down inside a free stick holds it until
// it lifts; without fingers the left mouse button does the same.
class OnScreenStickSystem final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return -90; }  // after the interface's own pointer pass

  void Add(OnScreenStick& stick);
  void Remove(OnScreenStick& stick);

  void BeginFrame() override;

 private:
  std::vector<Ref<OnScreenStick>> sticks_;  // in the order they were enabled
};

}  // namespace engine
