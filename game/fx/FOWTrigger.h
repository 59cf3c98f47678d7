#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/TriggerOccupants.h"

namespace engine {
class FogRevealer;
}

namespace vorlane {

class FOWLightRevealer;

// A volume that lights a set of revealers while something is inside it. They go dark when
// the last body leaves, so an enemy walking out does not darken a room the player is in.
class FOWTrigger : public engine::Component {
  VORLANE_COMPONENT(FOWTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  std::vector<engine::Ref<FOWLightRevealer>> lightRevealers;
  std::vector<engine::Ref<engine::FogRevealer>> revealers;

  int occupants() { return inside_.count(); }

 private:
  void Switch(bool on);
  TriggerOccupants inside_;
};

// The camera's side of the fog of war: switched on it starts the fog system; with isActive
// false it tears the system down instead.
class FOWEffectMobile : public engine::Component {
  VORLANE_COMPONENT(FOWEffectMobile)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void DisableSystem();
  // Unexplored ground drawn as if seen.
  void SetWorldVisible();

  bool isActive = true;
};

}  // namespace vorlane
