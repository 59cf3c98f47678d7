/*
 * Carries a firing from a switch through to its completion. OnActivate remembers who fired, and
 * OnActivationComplete later tells that switch, uses the secondary object and dispatches the
 * player action. A restored object takes another path: OnAreaLoadedComplete queues
 * CompleteRestored, which does the same without dispatching the action.
 */
#include "game/world/ButtonReceiver.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractiveObject.h"
#include "game/world/InteractiveSwitch.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ButtonReceiver)

void ButtonReceiver::Read(engine::Fields& f) {
  InteractiveBase::Read(f);
  f.ref("secondaryActivation", secondaryActivation);
}

void ButtonReceiver::Awake() {
  // No per-frame work; its routines and calls go on.
  SetEnabled(false);
}

void ButtonReceiver::OnActivate() {
  // Goes through the virtual overload, so a subclass that overrides only the one taking a switch
  // also handles firings without one.
  OnActivate(nullptr);
}

void ButtonReceiver::OnActivate(InteractiveSwitch* btn) {
  // A null btn also drops the switch of an earlier firing, so the next completion does not report
  // to it.
  button.Reset(btn);
}

engine::Vec3 ButtonReceiver::focalPosition() const {
  if (engine::Transform* t = focus.focalPoint.Get()) return t->position();
  return transform().position();
}

void ButtonReceiver::OnAreaLoadedComplete() {
  // While a call is pending, a second load notice queues nothing. Both flags are cleared before
  // CompleteRestored runs, so one restored state completes once.
  if (!completeAfterLoad_ || completionScheduled_) return;
  completionScheduled_ = true;
  // After every object's own completion too, so its secondary object is set up.
  engine::Ref<ButtonReceiver> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (!self) return;
        self->completionScheduled_ = false;
        self->completeAfterLoad_ = false;
        self->CompleteRestored();
      },
      0.0f);
}

void ButtonReceiver::CompleteRestored() {
  if (InteractiveSwitch* b = button.Get()) b->OnActivationComplete();
  if (InteractiveObject* o = secondaryActivation.Get()) {
    o->Enable();
    o->OnInteract();
  }
}

void ButtonReceiver::OnActivationComplete() {
  engine::Log::Current().Info("On Activation Complete");
  if (InteractiveSwitch* b = button.Get()) b->OnActivationComplete();
  if (InteractiveObject* o = secondaryActivation.Get()) {
    o->Enable();
    o->OnInteract();
  }
  PlayerManager::DispatchPlayerAction(PlayerAction::Activate, id, focalPosition(), false);
}

bool ButtonReceiver::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // The casts pick the overloads without arguments. Names not in the table go on to the base
  // class.
  static const auto table =
      engine::MessageTable<ButtonReceiver>()
          .On("OnActivate", static_cast<void (ButtonReceiver::*)()>(&ButtonReceiver::OnActivate))
          .On("OnActivationComplete",
              static_cast<void (ButtonReceiver::*)()>(&ButtonReceiver::OnActivationComplete));
  return table.Dispatch(*this, name, arg) || InteractiveBase::ReceiveMessage(name, arg);
}

}  // namespace vorlane
