#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// The effects service, on the game manager's object.
class FXManager : public engine::Component {
  VORLANE_COMPONENT(FXManager)
};

}  // namespace vorlane
