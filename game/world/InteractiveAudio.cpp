/*
 * Toggles a sound source on each use. OnInteract flips `on` at once and plays the press sound,
 * then a delayed call starts or stops the source, and a second delay brings the icon back. A
 * restore goes through the same TurnOn and TurnOff, so it also schedules the icon's return.
 */
#include "game/world/InteractiveAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/SpecializedAudioSource.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveAudio)

void InteractiveAudio::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.ref("audioSource", audioSource)
      .field("buttonPressSound", buttonPressSound)
      .field("volume", volume)
      .field("buttonSignalDelay", buttonSignalDelay)
      .field("buttonReenableDelay", buttonReenableDelay);
}

void InteractiveAudio::Create() {
  SetEnabled(false);
  action = PlayerAction::Press;
  InteractiveObject::Create();
  // A source set in the data wins; otherwise one on the same object is used.
  if (!audioSource) audioSource.Reset(GetComponent<SpecializedAudioSource>());
}

std::string InteractiveAudio::state() const {
  return ComposeState(on ? activatedState : deactivatedState);
}

void InteractiveAudio::Init(const std::string& objState) {
  InteractiveObject::Init(objState);
  // Decided by the first character alone, so "1" is on and "0" or an empty string is off.
  on = !state_.empty() && state_[0] == '1';
  InitAudioState(state_);
}

void InteractiveAudio::InitAudioState(const std::string& str) {
  // With no saved part, the source is neither started nor stopped.
  if (str.empty()) return;
  if (on)
    TurnOn();
  else
    TurnOff();
}

void InteractiveAudio::TurnOn() {
  if (SpecializedAudioSource* s = audioSource.Get()) s->Play();
  ReenableLater();
}

void InteractiveAudio::TurnOff() {
  if (SpecializedAudioSource* s = audioSource.Get()) s->Stop();
  ReenableLater();
}

void InteractiveAudio::ReenableLater() {
  engine::Ref<InteractiveAudio> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (self) self->OnActivationComplete();
      },
      buttonReenableDelay);
}

void InteractiveAudio::OnActivationComplete() {
  UnhideActionButton(true);
}

void InteractiveAudio::OnInteract() {
  InteractiveObject::OnInteract();
  // The sound follows every use, whatever the use itself did (a dark room, a lock).
  on = !on;
  if (!buttonPressSound.empty())
    if (AudioManager* a = Manager::audioManager())
      a->Play2D(engine::AudioClip::Find(buttonPressSound), 1.0f, 1.0f);
  engine::Ref<InteractiveAudio> self(this);
  // Copied now, so the delayed call carries out what this use chose even if `on` has changed by
  // then.
  const bool nowOn = on;
  Manager::CallLater(
      *this,
      [self, nowOn] {
        if (!self) return;
        if (nowOn)
          self->TurnOn();
        else
          self->TurnOff();
      },
      buttonSignalDelay);
}

}  // namespace vorlane
