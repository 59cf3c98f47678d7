/*
 * Registers the light component and binds its settings to named fields; the member type is read
 * from the key "lightType".
 */
#include "engine/render/Light.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Light)

void Light::Read(Fields& f) {
  f.field("lightType", type)
      .field("color", color)
      .field("intensity", intensity)
      .field("range", range)
      .field("spotAngle", spotAngle);
}

}  // namespace engine
