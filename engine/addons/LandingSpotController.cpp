/*
 * Passes land and scare orders to the flock, and remembers which came last and how often each was
 * given.
 */
#include "engine/addons/LandingSpotController.h"

#include "engine/addons/FlockController.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(LandingSpotController)

void LandingSpotController::Read(Fields& f) {
  f.ref("flock", flock).refs("spots", spots);
}

std::vector<Vec3> LandingSpotController::SpotPositions() const {
  std::vector<Vec3> out;
  for (const Ref<Transform>& s : spots)
    if (s) out.push_back(s->position());
  // The flock gets at least one position, even when no spot is set or alive.
  if (out.empty()) out.push_back(transform().position());
  return out;
}

void LandingSpotController::LandAll() {
  // State and count change even without a flock to send the order to.
  landed_ = true;
  ++landCalls_;
  if (FlockController* f = flock.Get()) f->Land(SpotPositions());
}

void LandingSpotController::ScareAll() {
  landed_ = false;
  ++scareCalls_;
  if (FlockController* f = flock.Get()) f->ScareAll();
}

}  // namespace engine
