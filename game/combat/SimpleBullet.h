#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// A tracer flying from the muzzle. So far the reach the shot gives it: how far the struck
// point lies (0 keeps the tracer's own reach).
class SimpleBullet : public engine::Component {
  VORLANE_COMPONENT(SimpleBullet)

 public:
  void Read(engine::Fields& f) override;
  void OnDespawned() override { distance = 0.0f; }

  float distance = 0.0f;
};

}  // namespace vorlane
