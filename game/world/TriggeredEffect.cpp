/*
 * Gathers the particle emitters under the object when it is set up.
 */
#include "game/world/TriggeredEffect.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(TriggeredEffect)
VORLANE_REGISTER_COMPONENT(SoundTriggeredObject)

void TriggeredEffect::Init() {
  // Cleared first, so that running Init again does not list emitters twice.
  _emitters.clear();
  for (auto* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    _emitters.emplace_back(p);
}

}  // namespace vorlane
