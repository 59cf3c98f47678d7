#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class FlockLandingGroup;

// A volume that draws its bird group down while something is inside and sends it off when
// that leaves.
class FlockAttractor : public engine::Component {
  VORLANE_COMPONENT(FlockAttractor)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  engine::Ref<FlockLandingGroup> landingGroup;
};

}  // namespace vorlane
