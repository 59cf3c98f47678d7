#pragma once

#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace vorlane {

// On a gun's casing emitter: a spent casing that lands clicks, unless the player stands on
// dirt. The player's footstep handler is looked up at each landing, since gun models are made
// by the pool before the player exists.
class CasingParticleCollisionDetecter : public engine::Component,
                                        public engine::ParticleCollisionListener {
  VORLANE_COMPONENT(CasingParticleCollisionDetecter)

 public:
  void OnParticleCollision(engine::GameObject& other) override;

  int sounds() const { return sounds_; }

 private:
  int sounds_ = 0;
  // Its own generator: which click plays must not shift the game's random numbers.
  engine::Random pick_{0xca51};
};

}  // namespace vorlane
