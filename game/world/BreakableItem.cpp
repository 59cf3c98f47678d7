#include "game/world/BreakableItem.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BreakableItem)

void BreakableItem::Read(engine::Fields& /*f*/) {}

void BreakableItem::OnHit(GunType type) {
  ++hits_;
  lastGunType_ = type;
}

}  // namespace vorlane
