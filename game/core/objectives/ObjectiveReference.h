#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/objectives/PowerOnEvent.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace vorlane {

class Door;
class EnemyArea;
class InspectableObject;
class InteractiveBase;
class InteractiveObject;

// One per area scene: names the world object that is each objective's target in this area,
// and the objects the chain's story hooks and power-on events change here.
class ObjectiveReference : public engine::Component {
  VORLANE_COMPONENT(ObjectiveReference)

 public:
  struct ObjectiveGoal {
    int index = 0;
    std::string objectiveId;
    engine::Ref<InteractiveBase> target;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;

  // The area's reference: the last one of the loaded scenes; none without.
  static ObjectiveReference* instance();

  // The id of the target of the first goal for that objective that has a target; empty
  // when there is none.
  std::string GetObjectiveTargetID(const std::string& objectiveId) const;
  // The same over the optional goals, keyed by the main objective they run beside.
  std::string GetOptionalObjectiveTargetID(const std::string& objectiveId) const;

  std::vector<ObjectiveGoal> objectives;
  std::vector<ObjectiveGoal> optionalOjectives;
  std::vector<PowerOnEvent> powerEvents;
  // What keeps the player near the start until the first objective's look around.
  std::vector<engine::Ref<InspectableObject>> firstObjectiveInspectables;
  std::vector<engine::Ref<engine::Collider>> firstObjectiveColliders;
  engine::Ref<EnemyArea> firstEnemyArea;
  std::vector<engine::Ref<Door>> motelDoors;
  engine::Ref<InteractiveObject> parkBreakers;
  engine::Ref<engine::GameObject> churchEnable;
  engine::Ref<engine::GameObject> churchDisable;
};

}  // namespace vorlane
