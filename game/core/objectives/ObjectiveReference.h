#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class InteractiveBase;

// One per area scene: names the world object that is each objective's target in this area.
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
};

}  // namespace vorlane
