#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// The enemy information panel (its target display comes later).
class EnemyInfoHUD : public engine::Component {
  VORLANE_COMPONENT(EnemyInfoHUD)

 public:
  void Init() { Enable(true); }
  void Enable(bool on) { SetEnabled(on); }
  void ActivateHealthComponents(bool on) { healthComponents = on; }

  bool healthComponents = true;
};

}  // namespace vorlane
