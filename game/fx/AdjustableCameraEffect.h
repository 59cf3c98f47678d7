#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A camera image effect whose strength scene components adjust (the bloom); on while enabled.
class AdjustableCameraEffect : public engine::Component {
  VORLANE_COMPONENT(AdjustableCameraEffect)
};

}  // namespace vorlane
