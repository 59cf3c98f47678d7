#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A volume armed during one objective: the player walking in queues its line on the
// objective button, once.
class DialogueTrigger : public engine::Component {
  VORLANE_COMPONENT(DialogueTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  // Armed exactly while `index` is its objective's.
  void Init(int index);

  std::string dialog;
  int objectiveIndex = -1;
  // When given, the index is taken from this objective's id after each area load.
  std::string objectiveId;
};

}  // namespace vorlane
