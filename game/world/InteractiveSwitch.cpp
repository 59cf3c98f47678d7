/*
 * Carries a press to the receiver and then makes the switch usable again or retires it. A
 * DelayedActivate message flips `on`, raises the events and arranges ActivationCall through a
 * focus scene or a timer. ActivationCall hands a ButtonReceiver the switch itself, while for
 * another InteractiveObject it starts a timer that ends in OnActivationComplete; from there
 * Cleanup decides what becomes of the switch. On load, Init restores `on` and the receiver's id
 * before OnAreaLoadedComplete looks the receiver up and raises the events for the restored state.
 */
#include "game/world/InteractiveSwitch.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ButtonReceiver.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveState.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveSwitch)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

}  // namespace

void InteractiveSwitch::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("onEvent", onEvent)
      .field("offEvent", offEvent)
      .field("buttonPressSound", buttonPressSound)
      .field("volume", volume)
      .field("deactivateOnPress", deactivateOnPress)
      .ref("receiver", receiver)
      .field("initReceiver", initReceiver)
      .field("receiverId", receiverId)
      .field("buttonSignalDelay", buttonSignalDelay)
      .field("buttonReenableDelay", buttonReenableDelay)
      .field("stateMod", stateMod);
}

void InteractiveSwitch::Create() {
  action = PlayerAction::Press;
  InteractiveObject::Create();
}

std::string InteractiveSwitch::state() const {
  // A receiver that was never found keeps its id in the string, so the next load looks again.
  const InteractiveBase* r = receiver.Get();
  // A switch that is on, with receiver "45" and no stateMod, writes "145"; Init reads that back as
  // on with receiverId "45".
  return ComposeState(std::string(on ? activatedState : deactivatedState) +
                      (r ? r->id + stateMod : receiverId));
}

void InteractiveSwitch::Init(const std::string& objState) {
  InteractiveObject::Init(objState);
  // Only a leading '1' means on; an empty part restores as off.
  on = !state_.empty() && state_[0] == '1';
  InitSwitchState(state_);
}

void InteractiveSwitch::InitSwitchState(const std::string& str) {
  Log().Infof("$N- iSwitch Init[{}] ... {} - state: {} - on: {}", gameObject().name(), id, str,
              engine::BoolName(on));
  // Character 0 is the on flag that Init has read, the rest is the id. An empty part keeps the
  // receiverId from the scene data.
  if (!str.empty()) receiverId = str.substr(1);
}

void InteractiveSwitch::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  Log().Infof("ON AREA LOAD COMPLETE[{}] on - {}", gameObject().name(), engine::BoolName(on));
  if (initReceiver) InitReceiver();
  // Raised on each load for the restored `on`, not just on a toggle, so the bound events have to
  // bear being repeated.
  RaiseEvents();
  // A switch that retires after its press stays retired when it is restored as on.
  if (on && deactivateOnPress) Deactivate();
}

void InteractiveSwitch::InitReceiver() {
  // An empty id and "-1" both mean that there is no receiver to look for.
  if (receiverId.empty() || receiverId == "-1") return;
  Log().Infof("Looking for receiver with id: {}", receiverId);
  InteractiveBase* found = Manager::GetInteractiveObject(receiverId);
  receiver.Reset(found);
  if (!found) return;
  if (auto* r = dynamic_cast<ButtonReceiver*>(found)) {
    // The receiver keeps the state it restored itself (a cycle's clip index, a pump running
    // while its control is off); it learns its switch, which a running one completes.
    r->button.Reset(this);
    // Comes after the link above, so the receiver already knows its switch when its completion
    // step runs.
    r->OnAreaLoadedComplete();
  } else if (auto* o = dynamic_cast<InteractiveObject*>(found)) {
    // A plain object sleeps while its switch is off and is awake when the switch was restored on.
    o->SetSleeping(!on);
  }
}

void InteractiveSwitch::RaiseEvents() {
  const std::vector<engine::EventBinding>& events = on ? onEvent : offEvent;
  engine::EventBinding::InvokeAll(events);
}

void InteractiveSwitch::OnInteract() {
  // In a dark area the base OnInteract is skipped; the window's close callback brings the action
  // button back instead.
  if (PlayerManager::inDarkArea()) {
    if (InteractiveState* s = InteractiveState::Current()) s->activeObject.Reset(this);
    // The player learns nothing of the object: the turn and the window, no inspection report.
    PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, std::string(), focalPosition());
    PlayerManager* hub = PlayerManager::instance();
    const InteractiveBase* r = receiver.Get();
    // Names what the switch would have operated, or the switch itself when it has no receiver.
    const std::string name = r ? r->gameObject().name() : gameObject().name();
    const std::string text =
        FormatMessage("The <" + name + "> " + (hub ? hub->noPowerToOperateMessage : ""), false);
    engine::Ref<InteractiveSwitch> self(this);
    if (UIManager* u = Manager::ui())
      u->ShowFocusWindow(text, MessageButtonState::Close,
                         [self] {
                           if (self) self->UnhideActionButton();
                         },
                         focus);
  } else {
    InteractiveObject::OnInteract();
  }
  // Shared by both branches: a press in the dark still makes its sound as long as actions are
  // enabled.
  if (enableAction() && !buttonPressSound.empty())
    if (AudioManager* a = Manager::audioManager())
      a->Play2D(engine::AudioClip::Find(buttonPressSound), 1.0f, 1.0f);
}

bool InteractiveSwitch::receiverShowsFocusScene() const {
  const InteractiveBase* r = receiver.Get();
  return r && r->showFocusScene;
}

void InteractiveSwitch::DelayedActivate() {
  // Flipped first, so the receiver and the events see the new value. The events are raised within
  // this call and do not wait for the receiver to be fired.
  on = !on;
  engine::Ref<InteractiveSwitch> self(this);
  UIManager* u = Manager::ui();
  // Needs both a receiver that asks for a focus scene and a UIManager; if either is lacking, the
  // timer below fires the receiver.
  if (receiverShowsFocusScene() && u) {
    InteractiveBase* r = receiver.Get();
    u->ShowFocusScene(
        r->focus, r->focusDuration,
        [self] {
          if (self) self->ActivationCall();
        },
        [self] {
          if (self) self->OnFocusOut();
        });
  } else {
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->ActivationCall();
        },
        buttonSignalDelay);
  }
  RaiseEvents();
}

void InteractiveSwitch::ActivationCall() {
  Log().Info("activation call!");
  InteractiveBase* r = receiver.Get();
  // Casting a null receiver gives null, so a missing one falls through to the last branch.
  if (auto* br = dynamic_cast<ButtonReceiver*>(r)) {
    Log().Infof("InteractiveSwitch({}) ActivationCall() ... ButtonReceiver: {}",
                gameObject().name(), br->gameObject().name());
    br->OnActivate(this);
  } else if (auto* o = dynamic_cast<InteractiveObject*>(r)) {
    o->OnActivate();
    // This OnActivate is not given the switch to report back to, so a timer of buttonReenableDelay
    // stands in for the completion.
    engine::Ref<InteractiveSwitch> self(this);
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->OnActivationComplete();
        },
        buttonReenableDelay);
  } else {
    // Nothing to fire: the switch comes back for another press.
    Log().Warningf("[Warning] {} has no receiver to fire", gameObject().name());
    Cleanup();
  }
}

void InteractiveSwitch::OnActivationComplete() {
  Log().Info("activation complete!");
  Cleanup();
}

// With a focus scene the button is left alone here, because OnFocusOut brings it back when the
// scene ends.
void InteractiveSwitch::Cleanup() {
  if (deactivateOnPress)
    Deactivate();
  else if (!receiverShowsFocusScene())
    UnhideActionButton(true);
}

void InteractiveSwitch::OnFocusOut() {
  UnhideActionButton(!deactivateOnPress);
}

// Used both after a press and on load, so it has to work on a switch whose button does not exist
// yet.
void InteractiveSwitch::Deactivate() {
  Log().Infof("$N- DEACTIVATING SWITCH: {}", gameObject().name());
  if (InteractiveButton* b = iButton.Get()) b->gameObject().SetActive(false);
  Disable();
  mapMark = MapMarkType::None;
}

bool InteractiveSwitch::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<InteractiveSwitch>()
                                .On("Deactivate", &InteractiveSwitch::Deactivate)
                                .On("DelayedActivate", &InteractiveSwitch::DelayedActivate);
  // A name that is not in the table goes on to the base class.
  return table.Dispatch(*this, name, arg) || InteractiveObject::ReceiveMessage(name, arg);
}

}  // namespace vorlane
