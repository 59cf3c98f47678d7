/*
 * Steps a world switch through its positions and sends the value of the current one to the puzzle.
 * MakeInput enters the value at once, while the usable object is released only after the clip and
 * a delay. InitState restores a position from the text that state() gave. Both depend on the
 * position count cached by Link, which Awake and InitState each call.
 */
#include "game/world/puzzles/SwitchInteractiveInput.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/world/puzzles/SequencePuzzleInteractiveObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SwitchInteractiveInput)

void SwitchInteractiveInput::InputObjectState::Read(engine::Fields& f) {
  f.field("inputValue", inputValue).field("animationName", animationName);
}

void SwitchInteractiveInput::Read(engine::Fields& f) {
  InteractiveInput::Read(f);
  f.ref("switchObject", switchObject)
      .ref("anim", anim)
      .field("interactSound", interactSound)
      .field("volume", volume)
      .field("reenableDelay", reenableDelay)
      .field("inputStates", inputStates);
}

// The switch and its object know each other from the start, whether or not the puzzle saves
// its inputs.
void SwitchInteractiveInput::Awake() {
  Link();
}

// May run more than once: an animation that is already set is kept, and the other two steps give
// the same result again.
void SwitchInteractiveInput::Link() {
  if (!anim) anim.Reset(GetComponent<engine::Animation>());
  if (SequencePuzzleInteractiveObject* o = switchObject.Get()) o->InitInput(this);
  _numStates = static_cast<int>(inputStates.size());
}

std::string SwitchInteractiveInput::state() const {
  if (_currentStateIndex < 0 || _currentStateIndex >= static_cast<int>(inputStates.size()))
    return std::string();
  return inputStates[static_cast<size_t>(_currentStateIndex)].inputValue;
}

void SwitchInteractiveInput::InitState(const std::string& state) {
  Link();
  if (!state.empty()) {
    for (int i = 0; i < _numStates; ++i) {
      if (inputStates[static_cast<size_t>(i)].inputValue == state) {
        _currentStateIndex = i;
        break;
      }
    }
  }
  // An empty list has no valid index, not even the initial 0.
  if (_numStates == 0) return;
  engine::Animation* a = anim.Get();
  const std::string& clip = inputStates[static_cast<size_t>(_currentStateIndex)].animationName;
  if (!a || !a->GetClip(clip)) return;
  a->Play(clip);
  // Normalized time 1 is the end of the clip, and Sample applies that pose now.
  if (engine::AnimationState* s = a->State(clip)) s->SetNormalizedTime(1.0f);
  a->Sample();
}

void SwitchInteractiveInput::MakeInput(bool reactivateIObject) {
  if (_numStates == 0) return;
  // With three positions and a start at 0, the first use enters the value of position 1, the
  // second that of 2 and the third that of 0.
  _currentStateIndex = (_currentStateIndex + 1) % _numStates;
  const InputObjectState& position = inputStates[static_cast<size_t>(_currentStateIndex)];
  if (!interactSound.empty())
    if (AudioManager* am = Manager::audioManager())
      am->Play2D(engine::AudioClip::Find(interactSound), 1.0f, 1.0f);
  engine::Ref<SwitchInteractiveInput> self(this);
  const float delay = reenableDelay;
  // Runs at the clip's end, or directly when no clip plays; the delay applies in both cases. With
  // `reactivateIObject` false, the object is not released from here.
  auto finished = [self, reactivateIObject, delay](const std::string&) {
    if (!self || !reactivateIObject) return;
    Manager::CallLater(
        *self,
        [self] {
          if (self) self->DelayReenable();
        },
        delay);
  };
  engine::Animation* a = anim.Get();
  const bool playing =
      a && engine::ClipPlayer::Play(*a, position.animationName, engine::ClipDirection::Forward,
                                    finished);
  // Entered without waiting for the clip, so an automatic check can solve the puzzle while the
  // switch is still turning.
  InputValue(position.inputValue);
  // A switch without its clip turns at once.
  if (!playing) finished(position.animationName);
}

void SwitchInteractiveInput::DelayReenable() {
  if (SequencePuzzleInteractiveObject* o = switchObject.Get()) o->OnActivationComplete();
}

void SwitchInteractiveInput::Disable() {
  if (SequencePuzzleInteractiveObject* o = switchObject.Get()) o->Deactivate();
}

}  // namespace vorlane
