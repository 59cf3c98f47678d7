#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace vorlane {

// Runs the particle systems of its object and children on real time, so they move while the
// game is paused.
class ParticleSystemNoTimeScale : public engine::Component {
  VORLANE_COMPONENT(ParticleSystemNoTimeScale)

 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
};

}  // namespace vorlane
