/*
 * Reads the gun-particle group's own fields first, then the splash reference that rain adds to
 * them.
 */
#include "game/fx/RainParticles.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RainParticles)

void RainParticles::Read(engine::Fields& f) {
  GunParticles::Read(f);
  f.ref("splashParticles", splashParticles);
}

}  // namespace vorlane
