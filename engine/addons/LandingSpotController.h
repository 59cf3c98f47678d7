#pragma once

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class FlockController;
class Transform;

// The places a flock lands on: the given spots, else the object itself. Landing sends the flock's birds there; scaring sends them back up.
class LandingSpotController : public Component {
  VORLANE_COMPONENT(LandingSpotController)

 public:
  void Read(Fields& f) override;

  void LandAll();
  void ScareAll();
  std::vector<Vec3> SpotPositions() const;

  bool landed() const { return landed_; }
  int landCalls() const { return landCalls_; }
  int scareCalls() const { return scareCalls_; }

  Ref<FlockController> flock;
  std::vector<Ref<Transform>> spots;

 private:
  bool landed_ = false;
  int landCalls_ = 0;
  int scareCalls_ = 0;
};

}  // namespace engine
