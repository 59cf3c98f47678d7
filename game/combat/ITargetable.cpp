#include "game/combat/ITargetable.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/combat/Health.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ITargetable)

void ITargetable::Read(engine::Fields& f) {
  f.ref("targetTransform", targetTransform).ref("hudTransform", hudTransform).ref("health", health);
}

}  // namespace vorlane
