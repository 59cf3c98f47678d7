/*
 * Turns a use by the player into one step of the linked switch, directly or through a focus scene.
 * `_allowInput` is the lock: loading the area opens it, a use closes it, and OnActivationComplete
 * opens it again. The switch must have registered itself through InitInput before a use can have
 * an effect.
 */
#include "game/world/puzzles/SequencePuzzleInteractiveObject.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"
#include "game/world/puzzles/SwitchInteractiveInput.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SequencePuzzleInteractiveObject)

void SequencePuzzleInteractiveObject::Create() {
  SetEnabled(false);
  action = PlayerAction::Press;
  InteractiveObject::Create();
}

void SequencePuzzleInteractiveObject::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  _allowInput = true;
}

void SequencePuzzleInteractiveObject::InitInput(SwitchInteractiveInput* input) {
  iInput.Reset(input);
}

void SequencePuzzleInteractiveObject::OnInteract() {
  if (!_allowInput) return;
  InteractiveObject::OnInteract();
  if (!enableAction()) return;
  SwitchInteractiveInput* input = iInput.Get();
  // With no switch nothing would report completion later, so the button comes back here and the
  // lock stays open.
  if (!input) {
    engine::Log::Current().Warningf("[Warning] {} has no switch to turn", gameObject().name());
    UnhideActionButton(true);
    return;
  }
  UIManager* u = Manager::ui();
  if (showFocusScene && u) {
    // The callbacks run later, when either object may be gone, so they hold Refs and test them.
    engine::Ref<SequencePuzzleInteractiveObject> self(this);
    engine::Ref<SwitchInteractiveInput> in(input);
    u->ShowFocusScene(
        focus, focusDuration,
        [in] {
          engine::Log::Current().Info("MAKE INPUT");
          if (in) in->MakeInput(true);
        },
        [self] {
          if (self) self->OnActivationComplete();
        });
  } else {
    // Ready again after the turn's clip, so it can be turned more than once per load.
    input->MakeInput(true);
  }
  // Closed after the turn has been started, so the completion has to arrive later than this line;
  // one arriving during the calls above would be overwritten.
  _allowInput = false;
}

void SequencePuzzleInteractiveObject::OnActivationComplete() {
  engine::Log::Current().Info("OnActivationComplete");
  UnhideActionButton(true);
  _allowInput = true;
}

// Reached through the switch's Disable, for instance once the puzzle is solved.
void SequencePuzzleInteractiveObject::Deactivate() {
  engine::Log::Current().Infof("$N- DEACTIVATING SWITCH: {}", gameObject().name());
  if (InteractiveButton* b = iButton.Get()) b->gameObject().SetActive(false);
  Disable();
}

}  // namespace vorlane
