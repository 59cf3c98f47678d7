#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class FlockController;
class LandingSpotController;
}  // namespace engine

namespace vorlane {

// Birds that land when something comes near (FlockAttractor) and take off when it goes, and
// that stay off while spooked: anything entering the group's own volume scares them for 5 s
// after the last scare.
class FlockLandingGroup : public engine::Component {
  VORLANE_COMPONENT(FlockLandingGroup)

 public:
  static constexpr float kSpookedFor = 5.0f;

  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Attract();
  void Leave();
  void Scare();

  engine::Ref<engine::LandingSpotController> _landingSpotController;
  engine::Ref<engine::FlockController> _flockController;
  float cawFrequency = 0.1f;
  bool spooked = false;
  bool counting = false;
  float lastScare = 0.0f;

 private:
  engine::Routine Countdown();
};

}  // namespace vorlane
