/*
 * Stores the transform before running Init, so overrides can use it.
 */
#include "game/world/TriggeredObject.h"

#include "engine/scene/Transform.h"

namespace vorlane {

void TriggeredObject::Awake() {
  _xform = &transform();
  Init();
}

}  // namespace vorlane
