#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// Marks an object as the place of an objective; it does nothing itself.
class ObjectiveTarget : public engine::Component {
  VORLANE_COMPONENT(ObjectiveTarget)

 public:
  void Read(engine::Fields& f) override;
  void DispatchObjectiveMet() {}

  std::string objectiveID;
};

}  // namespace vorlane
