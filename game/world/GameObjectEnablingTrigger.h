#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/TriggerOccupants.h"

namespace engine {
class GameObject;
}

namespace vorlane {

// Shows an object only while something is inside the volume: a second after the start it is
// put away, and it stays out until a body comes in; it goes when the last one leaves.
class GameObjectEnablingTrigger : public engine::Component {
  VORLANE_COMPONENT(GameObjectEnablingTrigger)

 public:
  static constexpr float START_DELAY = 1.0f;

  void Read(engine::Fields& f) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  engine::Ref<engine::GameObject> enablingObject;

 private:
  engine::Routine PutAway();
  TriggerOccupants inside_;
};

// Switches another component on while this object is seen by some camera, off when no
// camera sees it.
class VisibilityTrigger : public engine::Component {
  VORLANE_COMPONENT(VisibilityTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  engine::Ref<engine::Component> targetObject;
};

}  // namespace vorlane
