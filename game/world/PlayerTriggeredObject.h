#pragma once

#include "game/world/TriggeredObject.h"

namespace vorlane {

// A world object the player sets off by walking into it: the player's controller calls
// OnTriggered with its velocity when its body enters a volume tagged "PlayerTrigger", which
// this object gives itself when it is set up. The base does nothing when triggered; kinds
// that react override OnTriggered.
class PlayerTriggeredObject : public TriggeredObject {
 public:
  void Init() override;
};

}  // namespace vorlane
