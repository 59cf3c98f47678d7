#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace vorlane {

// Makes a flag's wave shader gust: calm spells broken by short strong waves, the strength and
// the calm renewed at random now and then.
class FlagFlicker : public engine::Component {
  VORLANE_COMPONENT(FlagFlicker)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void OnDisable() override;

  // The gust at time t: 0 for `calm` seconds, up to `max` over `ramp` seconds, `max` for
  // `hold` seconds and down again over `ramp`; then it repeats.
  static float PingPong(float t, float max, float calm, float hold, float ramp);

  float flickerInterval = 1.5f;
  float minWaveAmount = 1.5f;
  float minWaveSpeed = 12.0f;
  float maxWaveSpeed = 16.0f;
  float flickerAmount = 5.0f;
  float maxWaveHoldTime = 0.25f;
  float transitionSpeed = 0.1f;
  float updateInterval = 0.05f;
  float renewInterval = 2.0f;
  float randomOffset = 0.2f;
  engine::Ref<engine::Renderer> flagRenderer;
  std::shared_ptr<engine::Material> flagMaterial;
  float randomMaxWave = 0.0f;
  float randomInterval = 0.0f;
  float deltaSpeed = 0.0f;
  float deltaWave = 0.0f;

 private:
  engine::Routine Renew();
  engine::Routine Waves();
};

}  // namespace vorlane
