#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventBinding.h"

namespace vorlane {

// A trigger volume that calls scene-bound methods when a body with the given tag (the
// player's, by default) enters or leaves it.
class TriggerEvents : public engine::Component {
  VORLANE_COMPONENT(TriggerEvents)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  std::string tagFilter = "Player";
  std::vector<engine::EventBinding> onEnter;
  std::vector<engine::EventBinding> onExit;
};

}  // namespace vorlane
