#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/IMotion.h"

namespace vorlane {

// Hit points and death of a body. So far what the player hub needs of the player's: the body
// it drives and the start of play.
class Health : public engine::Component {
  VORLANE_COMPONENT(Health)

 public:
  void Read(engine::Fields& f) override;

  // Play starts or restarts (a load, a respawn).
  void OnPlayerStart();

  // The body the damage model drives.
  engine::Ref<IMotion> motionController;
  // Where status effects attach.
  engine::Ref<engine::Transform> playerEffectNode;

  int playerStarts() const { return playerStarts_; }

 private:
  int playerStarts_ = 0;
};

}  // namespace vorlane
