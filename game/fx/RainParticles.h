#pragma once

#include "engine/scene/Ref.h"
#include "game/combat/GunParticles.h"

namespace engine {
class ParticleSystem;
}

namespace vorlane {

// Rain drops as a particle group: the gun-particle group without its start-up (the weather
// plays and stops them).
class RainParticles : public GunParticles {
  VORLANE_COMPONENT(RainParticles)

 public:
  void Read(engine::Fields& f) override;
  void Start() override {}

  void SetSplashVelocity(float /*v*/) {}

  engine::Ref<engine::ParticleSystem> splashParticles;
};

}  // namespace vorlane
