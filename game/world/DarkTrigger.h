#pragma once

#include "engine/scene/Component.h"
#include "game/world/TriggerOccupants.h"

namespace vorlane {

// A dark region. The player's body entering it makes the player's surroundings dark (usable
// objects refuse, the fog closes in); the flag clears when the player is inside no dark
// volume any more, so stepping from one volume into an overlapping one keeps it dark.
// Other bodies don't count: the darkness is the player's.
class DarkTrigger : public engine::Component {
  VORLANE_COMPONENT(DarkTrigger)

 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  bool holdsPlayer() { return !inside_.empty(); }
  // Some enabled dark volume of the loaded scenes holds the player.
  static bool PlayerInsideAny();

 private:
  static bool IsPlayer(const engine::Collider& c);
  TriggerOccupants inside_;
};

}  // namespace vorlane
