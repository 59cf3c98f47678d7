/*
 * Loads a power-on event's objective id, object lists, delays, fog range and lightmap names from
 * serialized data. Nothing is switched on here, and objectiveIndex is not read, so it holds -1
 * until it is worked out from the id after the area load.
 */
#include "game/core/objectives/PowerOnEvent.h"

#include "engine/addons/FogRevealer.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/DarkTrigger.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

void PowerOnEvent::Read(engine::Fields& f) {
  f.field("objectiveId", objectiveId)
      .refs("lightRenderers", lightRenderers)
      .refs("fowRevealers", fowRevealers)
      .refs("fowLightRevealers", fowLightRevealers)
      .refs("fowTriggers", fowTriggers)
      .field("lightDelay", lightDelay)
      .refs("lightsAudioSources", lightsAudioSources)
      .refs("activationObjects", activationObjects)
      .field("activationDelay", activationDelay)
      .field("fowUpdateRange", fowUpdateRange)
      .field("lightmaps", lightmaps);
}

}  // namespace vorlane
