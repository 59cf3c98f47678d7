#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A volume that activates the current objective when the player walks in, or, as a
// completion trigger, completes it.
class ObjectiveTrigger : public engine::Component {
  VORLANE_COMPONENT(ObjectiveTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  // Told the current objective index whenever it changes: an activation trigger that has done
  // its work, and any trigger of an objective already passed, goes. Nothing here turns a
  // trigger back on.
  void Init(int index);

  std::string objectiveId;
  bool completionTrigger = false;
  // From the id, after each area load; -1 when no objective has it.
  int objectiveIndex = -1;
};

}  // namespace vorlane
