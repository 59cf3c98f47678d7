#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A flat sprite that looks at the main camera every frame, then tips 90 degrees about its
// own x axis so that its face, not its edge, is shown.
class BillboardScript : public engine::Component {
  VORLANE_COMPONENT(BillboardScript)

 public:
  void Update() override;
  void Main() {}
};

}  // namespace vorlane
