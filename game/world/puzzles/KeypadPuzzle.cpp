/*
 * Plays a code puzzle through the UI manager's shared keypad. Init puts the keypad in input slot
 * 0, OnInteract opens it with this puzzle's skin, and two routines show the outcome: ResetSequence
 * turns input back on from the keypad's callback, while WinSequence closes the window on its own
 * timing and ends in FireWin. Without a UI manager keypad() gives null, and both routines go on
 * without the display.
 */
#include "game/world/puzzles/KeypadPuzzle.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(KeypadPuzzle)

void KeypadPuzzle::Read(engine::Fields& f) {
  SequencePuzzle::Read(f);
  f.field("correctInputSound", correctInputSound)
      .field("incorrectInputSound", incorrectInputSound)
      .field("keypadSkin", keypadSkin);
}

void KeypadPuzzle::Create() {
  runResetSequence = true;
  SequencePuzzle::Create();
}

Keypad* KeypadPuzzle::keypad() {
  UIManager* u = Manager::ui();
  return u ? u->keypad.Get() : nullptr;
}

void KeypadPuzzle::Init(const std::string& str) {
  Keypad* k = keypad();
  // The list may come in empty, and slot 0 has to exist before it is indexed below.
  if (inputDevice.empty()) inputDevice.emplace_back();
  inputDevice[0].Reset(k);
  SequencePuzzle::Init(str);
}

bool KeypadPuzzle::OpensKeypad() const {
  return enableAction() && !locked;
}

void KeypadPuzzle::OnInteract() {
  SequencePuzzle::OnInteract();
  if (!OpensKeypad()) return;
  engine::Ref<KeypadPuzzle> self(this);
  if (UIManager* u = Manager::ui())
    u->ShowKeypad(keypadSkin, focus, [self] {
      if (self) self->OnCancel();
    });
}

void KeypadPuzzle::PlaySound2D(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager())
    a->Play2D(engine::AudioClip::Find(clip), 1.0f, 1.0f);
}

engine::Routine KeypadPuzzle::ResetSequence() {
  engine::Ref<KeypadPuzzle> self(this);
  // With no keypad nothing would call back, so input is turned on at once instead of staying off.
  if (Keypad* k = keypad())
    k->ShowError([self] {
      if (self) self->EnableInput();
    });
  else
    EnableInput();
  // The routine does not wait for the light: the sound plays 0.25 s in, while input is still off
  // until the callback.
  co_await GameClockWait(SOUND_DELAY);
  PlaySound2D(incorrectInputSound);
}

engine::Routine KeypadPuzzle::WinSequence() {
  // No callback is needed, as the steps below run on their own waits and not on the green light's
  // end.
  if (Keypad* k = keypad()) k->ShowSuccess(nullptr);
  co_await GameClockWait(SOUND_DELAY);
  PlaySound2D(correctInputSound);
  co_await GameClockWait(CLOSE_DELAY);
  // The bars and the camera stay only for a receiver's focus scene that follows; without
  // one, or with nothing to fire, nothing else would ever release them.
  const bool closeBars = on || !receiverShowsFocusScene();
  // closeBars is false only for a puzzle not yet on whose receiver shows a focus scene.
  if (UIManager* u = Manager::ui()) u->CloseKeypad(closeBars);
  co_await engine::NextFrame{};
  FireWin();
}

}  // namespace vorlane
