#pragma once

#include "game/world/ButtonReceiver.h"

namespace vorlane {

// The line a pay phone dials: a receiver with nothing to do.
class PayPhone : public ButtonReceiver {
  VORLANE_COMPONENT(PayPhone)
};

}  // namespace vorlane
