#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "game/fx/GroundType.h"
#include "game/player/PlayerAction.h"

namespace vorlane {

// Footsteps of the player's walk and run clips. The noise they make reaches enemies through
// the player's noise sphere; this keeps the last step so the step sounds can follow it, and
// the kind of ground the last step found under the foot (the gun's casings read it).
class FootstepHandler : public engine::Component {
  VORLANE_COMPONENT(FootstepHandler)

 public:
  void Read(engine::Fields& f) override;
  void MakeFootstep(PlayerAction event, float magnitude);
  // A short ray straight down: the struck collider's tag names the ground ("Indoor", "Dirt",
  // "Pavement", "Gravel"; any other tag is pavement). Nothing struck keeps the last kind.
  void ProbeGround();
  GroundType GetGroundType() const { return groundType; }

  PlayerAction lastEvent() const { return lastEvent_; }
  float lastMagnitude() const { return lastMagnitude_; }
  int steps() const { return steps_; }

  GroundType groundType = GroundType::Pavement;
  std::uint32_t groundLayerMask = 0xffffffffu;

  // The ground ray's length.
  static constexpr float PROBE_LENGTH = 1.0f;
  static constexpr float PROBE_LIFT = 0.1f;

 private:
  PlayerAction lastEvent_ = PlayerAction::None;
  float lastMagnitude_ = 0.0f;
  int steps_ = 0;
};

}  // namespace vorlane
