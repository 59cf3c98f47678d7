/*
 * Copies a scene's fog settings into the world's FogOfWar system on Awake; later changes to these
 * fields don't reach the fog.
 */
#include "engine/addons/FogOfWarArea.h"

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FogOfWarArea)

void FogOfWarArea::Read(Fields& f) {
  f.field("origin", origin)
      .field("worldSize", worldSize)
      .field("cells", cells)
      .field("updatePeriod", updatePeriod)
      .field("radiusScale", radiusScale)
      .field("enableOnAwake", enableOnAwake);
}

void FogOfWarArea::Awake() {
  FogOfWar& fog = world().System<FogOfWar>();
  // The grid is set before Enable, so the fog starts on this area's cells.
  fog.Configure(origin, worldSize, cells);
  fog.updatePeriod = updatePeriod;
  // A scale of zero or below, such as -2, counts as 1.
  fog.radiusScale = radiusScale > 0.0f ? radiusScale : 1.0f;
  if (enableOnAwake) fog.Enable();
}

}  // namespace engine
