/*
 * Reads a projector's settings from its fields by name, then turns the material's name into a
 * Material through the world's Materials system.
 */
#include "engine/render/Projector.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Projector)

void Projector::Read(Fields& f) {
  std::string materialName;
  f.field("nearClipPlane", nearClipPlane)
      .field("farClipPlane", farClipPlane)
      .field("fieldOfView", fieldOfView)
      .field("aspectRatio", aspectRatio)
      .field("orthographic", orthographic)
      .field("orthographicSize", orthographicSize)
      .field("ignoreLayers", ignoreLayers)
      .field("material", materialName);
  // With no name read the lookup is skipped and material keeps what it held, null on a new
  // projector.
  if (!materialName.empty()) material = world().System<Materials>().Get(materialName);
}

}  // namespace engine
