#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace vorlane {

// A group of emitters a gun fires together (muzzle flashes, smoke): switched on and off as
// one, or made to emit a burst.
class GunParticles : public engine::Component {
  VORLANE_COMPONENT(GunParticles)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  // Plays (true) or stops every emitter; nothing when the state is already that.
  void ChangeState(bool on);
  // A burst on every emitter: maxEmission particles, or a random count from minEmission up to
  // but not including maxEmission.
  void Emit();

  engine::Transform* xform() const { return xform_.Get(); }
  bool cState = false;
  bool randomEmission = false;
  int minEmission = 10;
  int maxEmission = 15;
  std::vector<engine::Ref<engine::ParticleSystem>> emitters;

 protected:
  // Collects the emitters of the object and its children and switches them off.
  void CollectEmitters();

 private:
  engine::Ref<engine::Transform> xform_;
};

}  // namespace vorlane
