#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "game/core/GunType.h"

namespace vorlane {

// The player's controller.
class PlayerMotion : public engine::Component {
  VORLANE_COMPONENT(PlayerMotion)

 public:
  // 0 standing to 1 at full speed.
  float GetSpeedRatio() const { return speedRatio; }

  // The push-back swing: the crowbar's or the bat's once the player has one, else the one of
  // the gun type (pistol for Pistol and SMG, rifle for every other type).
  enum class KnockbackAttack { Pistol = 0, Rifle = 1, Bat = 2, Crowbar = 3 };
  void SetKnockbackAttack(GunType type);
  KnockbackAttack knockbackAttack = KnockbackAttack::Pistol;

  // The player's input (sticks and game controller buttons) is taken only while set.
  bool allowInput = false;
  engine::Vec3 velocity{0.0f};
  float speedRatio = 0.0f;
};

}  // namespace vorlane
