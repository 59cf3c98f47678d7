#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace vorlane {

// A sound for a particle effect's new particles (drips): one of its clips when the effect's
// live count has grown since the last frame, at most once every 2 s of game time.
class ParticlePlaySound : public engine::Component {
  VORLANE_COMPONENT(ParticlePlaySound)

 public:
  static constexpr float SOUND_INTERVAL = 2.0f;
  static constexpr float SOUND_VOLUME = 0.3f;

  void Read(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  std::vector<std::string> sounds;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  int _numberOfParticles = 0;
  float interval = 0.0f;
};

}  // namespace vorlane
