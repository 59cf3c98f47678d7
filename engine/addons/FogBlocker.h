#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Walls for the fog of war: while enabled on an active object, the solid colliders of its
// object and its children (on the named layers; every layer when none is named) block the
// fog's lines of sight. Switching it or its object off opens them again.
class FogBlocker : public Component {
  VORLANE_COMPONENT(FogBlocker)

 public:
  void Read(Fields& f) override;
  void OnEnable() override { Block(); }
  void OnDisable() override { Unblock(); }

  std::vector<std::string> layers;
  // The boxes it blocks now.
  const std::vector<Bounds>& blocked() const { return blocked_; }

  // Takes the colliders' places again (after they moved).
  void Rebuild();

 private:
  void Block();
  void Unblock();
  std::vector<Bounds> blocked_;
};

}  // namespace engine
