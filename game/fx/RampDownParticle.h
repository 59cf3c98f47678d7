#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace vorlane {

// Starts its emitter after delayTime seconds and, delayPlusTime seconds later, lowers the
// emission rate to nothing over rampDownTime seconds (a blood fountain running dry).
class RampDownParticle : public engine::Component {
  VORLANE_COMPONENT(RampDownParticle)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void SetRate(float multiplier);

  float delayTime = 0.0f;
  float delayPlusTime = 0.0f;
  float rampDownTime = 1.0f;
  float origMinEmission = 0.0f;
  float origMaxEmission = 0.0f;
  engine::Ref<engine::ParticleSystem> system;
};

}  // namespace vorlane
