/*
 * Lands and scares a bird group through its landing spot controller. Attract and Leave come from
 * outside, while the group's own trigger sets spooked, which keeps Attract from landing the birds
 * until Countdown clears it.
 */
#include "game/fx/FlockLandingGroup.h"

#include "engine/addons/FlockController.h"
#include "engine/addons/Flocking.h"
#include "engine/addons/LandingSpotController.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FlockLandingGroup)

void FlockLandingGroup::Read(engine::Fields& f) {
  f.ref("landingSpotController", _landingSpotController)
      .ref("flockController", _flockController)
      .field("cawFrequency", cawFrequency);
}

void FlockLandingGroup::Attract() {
  world().log().Infof("attract! spooked: {}", engine::BoolName(spooked));
  if (!spooked)
    if (engine::LandingSpotController* spots = _landingSpotController.Get()) spots->LandAll();
  // This is set even while spooked, and on a system of the world instead of this group; it holds
  // until Leave restores the default.
  world().System<engine::Flocking>().idleChance = cawFrequency;
}

void FlockLandingGroup::Leave() {
  world().log().Info("leave!");
  if (engine::LandingSpotController* spots = _landingSpotController.Get()) spots->ScareAll();
  world().System<engine::Flocking>().RestoreDefault();
}

void FlockLandingGroup::OnTriggerEnter(engine::Collider&) {
  spooked = true;
  Scare();
}

void FlockLandingGroup::Scare() {
  world().log().Info("scare!");
  if (engine::LandingSpotController* spots = _landingSpotController.Get()) spots->ScareAll();
  lastScare = world().time().time();
  // One countdown serves repeated scares: a later one only moves lastScare, which the running loop
  // reads again. Scares at 10 s and 13 s therefore end at about 18 s, give or take the 0.1 s
  // polling.
  if (!counting) StartRoutine(Countdown(), "Countdown");
}

engine::Routine FlockLandingGroup::Countdown() {
  counting = true;
  while (true) {
    if (world().time().time() >= lastScare + kSpookedFor) {
      spooked = false;
      counting = false;
      world().log().Info("spooked no more!");
      co_return;
    }
    co_await engine::WaitForSeconds{0.1f};
  }
}

bool FlockLandingGroup::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first message and shared by all groups.
  static const auto table = engine::MessageTable<FlockLandingGroup>()
                                .On("Attract", &FlockLandingGroup::Attract)
                                .On("Leave", &FlockLandingGroup::Leave)
                                .On("Scare", &FlockLandingGroup::Scare);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
