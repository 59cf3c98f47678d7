#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A volume that completes its objective when the player walks in while it is current; it is
// there only while its objective is.
class ObjectiveCompletionTrigger : public engine::Component {
  VORLANE_COMPONENT(ObjectiveCompletionTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Init(int index);

  std::string objectiveId;
  int objectiveIndex = -1;
};

}  // namespace vorlane
