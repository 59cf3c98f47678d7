#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A world object the player sets off by walking into it. The base does nothing when
// triggered; kinds that react override OnTriggered.
class PlayerTriggeredObject : public engine::Component {
 public:
  virtual void OnTriggered() {}
};

}  // namespace vorlane
