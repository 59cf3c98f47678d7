#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Fields;

// A stand-in for a flock: how many birds it has; the idle-call chance is shared by every
// flock (Flocking).
class FlockController : public Component {
  VORLANE_COMPONENT(FlockController)

 public:
  void Read(Fields& f) override;

  int birdCount = 5;
  float idleChance() const;
  void SetIdleChance(float chance);
  void RestoreDefault();
};

}  // namespace engine
