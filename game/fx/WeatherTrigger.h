#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace engine

namespace vorlane {

// A volume that plays a weather sound and particle effect while something is inside it and
// the game phase lies in its window (start included, end excluded). It counts who is inside,
// so one body leaving does not stop the effect around another that stays.
class WeatherTrigger : public engine::Component {
  VORLANE_COMPONENT(WeatherTrigger)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

  void StartEffect();
  void StopEffect();
  int occupants() const;
  bool InPhaseWindow() const;

  int gamePhaseStart = 0;
  int gamePhaseEnd = 0;
  engine::Ref<engine::AudioSource> effectAudioSource;
  engine::Ref<engine::ParticleSystem> effectParticleSystem;
  bool isPlaying = false;

 private:
  void Prune();

  std::vector<engine::Ref<engine::Collider>> inside_;
  float designedVolume_ = 1.0f;
};

}  // namespace vorlane
