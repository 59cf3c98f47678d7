#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/world/TriggeredObject.h"

namespace engine {
class ParticleSystem;
}

namespace vorlane {

// Effects set off by a movement: it gathers the particle emitters among its children and
// does nothing more when triggered.
class TriggeredEffect : public TriggeredObject {
  VORLANE_COMPONENT(TriggeredEffect)

 public:
  void Init() override;
  size_t emitters() const { return _emitters.size(); }

 private:
  std::vector<engine::Ref<engine::ParticleSystem>> _emitters;
};

// A sound object placed in a scene with nothing to do of its own.
class SoundTriggeredObject : public engine::Component {
  VORLANE_COMPONENT(SoundTriggeredObject)
};

}  // namespace vorlane
