#pragma once

#include "engine/addons/FogRevealer.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// A lamp's fog-of-war light: a revealer whose outer range the lamp's state sets.
class FOWLightRevealer : public engine::FogRevealer {
  VORLANE_COMPONENT(FOWLightRevealer)

 public:
  void Read(engine::Fields& f) override;

  // The current outer range.
  float radius() const { return range.y; }
  // A new outer range; what was revealed with the old one is worked out again.
  void ChangeSightRange(float outer);
  void TurnLightOn() { TurnOn(); }

  // The light whose place the lamp's effects use; the revealer's own object when unset.
  engine::Ref<engine::Transform> lightSource;
};

}  // namespace vorlane
