#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Sets the fog's grid from a scene: the square it covers, its resolution and update
// period; enables the fog when it wakes unless told not to.
class FogOfWarArea : public Component {
  VORLANE_COMPONENT(FogOfWarArea)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  Vec3 origin{-50.0f, 0.0f, -50.0f};
  float worldSize = 100.0f;
  int cells = 100;
  float updatePeriod = 0.1f;
  float radiusScale = 1.0f;
  bool enableOnAwake = true;
};

}  // namespace engine
