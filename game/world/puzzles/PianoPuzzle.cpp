/*
 * Plays a tune puzzle through the UI manager's shared piano. Init puts the piano in input slot 0
 * and OnInteract opens it. ResetSequence shows the error and takes input again from the piano's
 * callback; WinSequence shows the success, closes the piano and fires a frame later. Without a UI
 * manager piano() gives null, and both routines go on without the display.
 */
#include "game/world/puzzles/PianoPuzzle.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PianoPuzzle)

void PianoPuzzle::Read(engine::Fields& f) {
  SequencePuzzle::Read(f);
  f.field("correctInputSound", correctInputSound)
      .field("incorrectInputSound", incorrectInputSound);
}

void PianoPuzzle::Create() {
  runResetSequence = true;
  SequencePuzzle::Create();
}

Piano* PianoPuzzle::piano() {
  UIManager* u = Manager::ui();
  return u ? u->piano.Get() : nullptr;
}

void PianoPuzzle::Init(const std::string& str) {
  if (inputDevice.empty()) inputDevice.emplace_back();
  inputDevice[0].Reset(piano());
  SequencePuzzle::Init(str);
}

void PianoPuzzle::OnInteract() {
  SequencePuzzle::OnInteract();
  if (!enableAction() || locked) return;
  // The piano is shared and keeps this callback while open, so it tests a Ref and does nothing
  // once the puzzle is gone.
  engine::Ref<PianoPuzzle> self(this);
  if (UIManager* u = Manager::ui())
    u->ShowPiano(focus, [self] {
      if (self) self->OnCancel();
    });
}

void PianoPuzzle::PlaySound2D(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager())
    a->Play2D(engine::AudioClip::Find(clip), 1.0f, 1.0f);
}

engine::Routine PianoPuzzle::ResetSequence() {
  engine::Ref<PianoPuzzle> self(this);
  // Without a piano nobody would call back, so input is turned on directly.
  if (Piano* p = piano())
    p->ShowError([self] {
      if (self) self->EnableInput();
    });
  else
    EnableInput();
  // This wait is separate from the piano's disabled period, and the sound does not depend on the
  // callback having run.
  co_await GameClockWait(SOUND_DELAY);
  PlaySound2D(incorrectInputSound);
}

engine::Routine PianoPuzzle::WinSequence() {
  // The piano's colliders now stay off until its next Init, so no further key can enter a value
  // while this routine waits.
  if (Piano* p = piano()) p->ShowSuccess(nullptr);
  co_await GameClockWait(SOUND_DELAY);
  PlaySound2D(correctInputSound);
  co_await GameClockWait(CLOSE_DELAY);
  // Bars and camera go with the piano; its cancel callback empties the slots and brings the
  // icon back.
  if (UIManager* u = Manager::ui()) u->ClosePiano(true);
  co_await engine::NextFrame{};
  FireWin();
}

}  // namespace vorlane
