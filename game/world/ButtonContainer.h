#pragma once

#include "game/world/InteractiveSwitch.h"

namespace vorlane {

// The plain push button: each use fires its receiver; a completed firing switches its
// activation effect on a moment later.
class ButtonContainer : public InteractiveSwitch {
  VORLANE_COMPONENT(ButtonContainer)

 public:
  void Read(engine::Fields& f) override;
  void Init(const std::string& objState) override;
  void OnInteract() override;
  void OnActivationComplete() override;
  void ActivateEffect();

  engine::Ref<engine::GameObject> activationEffect;
  float activationEffectDelay = 1.0f;
};

}  // namespace vorlane
