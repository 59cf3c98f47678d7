#include "game/combat/Health.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Health)

void Health::Read(engine::Fields& f) {
  f.ref("playerEffectNode", playerEffectNode);
}

void Health::OnPlayerStart() {
  ++playerStarts_;
}

}  // namespace vorlane
