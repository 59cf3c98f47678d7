/*
 * Passes a value entered by the player to the puzzle it was initialised with, and holds one
 * callback to run when the feedback for it has ended. Init must come first, as a value without a
 * puzzle is only logged and dropped.
 */
#include "game/world/puzzles/InteractiveInput.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/world/puzzles/SequencePuzzle.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveInput)

void InteractiveInput::Read(engine::Fields& f) {
  f.field("ioIndex", ioIndex);
}

void InteractiveInput::Init(SequencePuzzle* puzzle) {
  receiver_.Reset(puzzle);
}

void InteractiveInput::Init(SequencePuzzle* puzzle, int index) {
  receiver_.Reset(puzzle);
  ioIndex = index;
}

IInteractiveInputReceiver* InteractiveInput::receiver() const {
  return receiver_.Get();
}

void InteractiveInput::InputValue(const std::string& value) {
  SequencePuzzle* r = receiver_.Get();
  if (!r) {
    engine::Log::Current().Warningf("[Warning] {} has no puzzle to take \"{}\"",
                                    gameObject().name(), value);
    return;
  }
  // An index of -1 puts the value at the puzzle's current data length: with a length of 3 it goes
  // to index 3.
  r->InputData(value, ioIndex == -1 ? r->dataLength() : ioIndex);
}

void InteractiveInput::ShowError(OnResetComplete callback) {
  // An empty callback leaves the stored one in place, whereas ShowSuccess would overwrite it.
  if (!callback) return;
  const SequencePuzzle* r = receiver_.Get();
  engine::Log::Current().Infof("$N- Setting ResetCallback to: {}.EnableInput",
                               r ? r->gameObject().name() : std::string("?"));
  onResetComplete = std::move(callback);
}

void InteractiveInput::ShowSuccess(OnResetComplete callback) {
  onResetComplete = std::move(callback);
}

void InteractiveInput::ResetComplete() {
  // Taken out before it runs, so it runs once and may itself store a new callback.
  auto run = std::move(onResetComplete);
  onResetComplete = nullptr;
  if (run) run();
}

}  // namespace vorlane
