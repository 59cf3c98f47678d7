/*
 * Passes trigger entry and exit on to the landing group as Attract and Leave, whichever collider
 * caused them; without a group neither does anything.
 */
#include "game/fx/FlockAttractor.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/fx/FlockLandingGroup.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FlockAttractor)

void FlockAttractor::Read(engine::Fields& f) { f.ref("landingGroup", landingGroup); }

void FlockAttractor::OnTriggerEnter(engine::Collider&) {
  if (FlockLandingGroup* g = landingGroup.Get()) g->Attract();
}

void FlockAttractor::OnTriggerExit(engine::Collider&) {
  if (FlockLandingGroup* g = landingGroup.Get()) g->Leave();
}

}  // namespace vorlane
