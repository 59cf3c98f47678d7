/*
 * Passes a use of the button on to its receiver and switches on an effect object some time after
 * that receiver reports back. OnInteract lets the base class react first and then calls
 * DelayedActivate if the conditions hold. OnActivationComplete is the return leg, and it queues
 * ActivateEffect instead of calling it directly.
 */
#include "game/world/ButtonContainer.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ButtonContainer)

void ButtonContainer::Read(engine::Fields& f) {
  InteractiveSwitch::Read(f);
  f.ref("activationEffect", activationEffect).field("activationEffectDelay", activationEffectDelay);
}

void ButtonContainer::Init(const std::string& objState) {
  engine::Log::Current().Infof("INIT BUTTON CONTAINER: {}", gameObject().name());
  InteractiveSwitch::Init(objState);
}

void ButtonContainer::OnInteract() {
  InteractiveSwitch::OnInteract();
  engine::Log::Current().Infof("Button ACTIVATE - enableAction: {} locked: {}",
                               engine::BoolName(enableAction()), engine::BoolName(locked));
  // Tested after the base OnInteract, so the state the base leaves behind decides whether this use
  // fires.
  if (!PlayerManager::inDarkArea() && enableAction() && !locked) {
    engine::Log::Current().Info("Button ACTIVATE 2");
    DelayedActivate();
  }
}

void ButtonContainer::OnActivationComplete() {
  InteractiveSwitch::OnActivationComplete();
  // The queued call holds a Ref and tests it, so a button destroyed during the delay is skipped.
  engine::Ref<ButtonContainer> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (self) self->ActivateEffect();
      },
      activationEffectDelay);
}

void ButtonContainer::ActivateEffect() {
  if (engine::GameObject* fx = activationEffect.Get()) fx->SetActive(true);
}

}  // namespace vorlane
