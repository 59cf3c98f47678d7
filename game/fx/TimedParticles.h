#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Renderer;
}

namespace vorlane {

// Cuts a pooled effect short: its renderer shows on each spawn and hides once a timer set by
// the caller runs out (the shotgun blast near a wall).
class TimedParticles : public engine::Component {
  VORLANE_COMPONENT(TimedParticles)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnSpawned() override;

  // Hides the renderer after t seconds of game time.
  void SetTimer(float t);

  engine::Ref<engine::Renderer> pRenderer;

 private:
  engine::Routine HideAfter(float t);
};

}  // namespace vorlane
