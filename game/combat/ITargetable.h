#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class Health;

// The targetable side of an enemy body. So far the points the damage model uses.
class ITargetable : public engine::Component {
  VORLANE_COMPONENT(ITargetable)

 public:
  void Read(engine::Fields& f) override;

  // The aim point, and the head point the enemy panel follows.
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::Transform> hudTransform;
  engine::Ref<Health> health;
};

}  // namespace vorlane
