#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// A lamp's fog-of-war light: its ranges as the lamp's state sets them. Like the player's
// revealer, it holds the values the fog of war reads; it reveals nothing by itself yet.
class FOWLightRevealer : public engine::Component {
  VORLANE_COMPONENT(FOWLightRevealer)

 public:
  void Read(engine::Fields& f) override;

  // The current outer range.
  float radius() const { return range.y; }
  void ChangeSightRange(float outer) { range.y = outer; }
  void TurnLightOn() { isActive = true; }

  engine::Vec2 range{0.25f, 0.5f};  // inner, outer
  bool isActive = true;
  // The light whose place the lamp's effects use; the revealer's own object when unset.
  engine::Ref<engine::Transform> lightSource;
};

}  // namespace vorlane
