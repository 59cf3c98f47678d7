/*
 * Reads the slot's widget references by field name and registers the component; it adds no
 * drawing, input or per-frame work of its own.
 */
#include "game/ui/InventorySlot.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InventorySlot)

void InventorySlot::Read(engine::Fields& f) {
  f.ref("icon", icon)
      .ref("equippedIcon", equippedIcon)
      .ref("background", background)
      .ref("stackLabel", stackLabel);
}

}  // namespace vorlane
