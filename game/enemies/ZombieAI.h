#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// The enemy brain, as far as the effects reach it: its transform, which stun markers follow,
// and its enemy type's name. Despawned or destroyed, it takes its stun markers with it.
class ZombieAI : public engine::Component {
  VORLANE_COMPONENT(ZombieAI)

 public:
  void Read(engine::Fields& f) override;
  void OnDespawned() override;
  void OnDestroy() override;

  engine::Transform& xform() const { return transform(); }
  std::string name;
};

}  // namespace vorlane
