/*
 * Plays and stops one audio source and keeps a flag of whether it is meant to be on. Play sets the
 * volume from the designed one and the user's volume for the kind, and the same two actions can be
 * reached by message name.
 */
#include "game/fx/SpecializedAudioSource.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Message.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SpecializedAudioSource)

void SpecializedAudioSource::Read(engine::Fields& f) {
  f.ref("source", source).field("sourceType", type);
}

void SpecializedAudioSource::Resolve() {
  if (!source) source = GetComponent<engine::AudioSource>();
  if (source) defaultVolume = source->volume();
}

void SpecializedAudioSource::Awake() {
  Resolve();
  // A source that plays on awake has no call to Play to set the flag, so its own setting decides.
  if (source) on_ = source->playOnAwake;
}

void SpecializedAudioSource::OnSpawned() {
  Resolve();
}

engine::AudioSource* SpecializedAudioSource::audioSource() {
  if (!source) source = GetComponent<engine::AudioSource>();
  return source.Get();
}

bool SpecializedAudioSource::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first message and shared by all instances.
  static const auto table = engine::MessageTable<SpecializedAudioSource>()
                                .On("Play", &SpecializedAudioSource::Play)
                                .On("Stop", &SpecializedAudioSource::Stop);
  return table.Dispatch(*this, name, arg);
}

void SpecializedAudioSource::Play() {
  on_ = true;
  engine::AudioSource* s = audioSource();
  if (!s) return;
  // Started while its kind is held, it waits silent for the resume like the others.
  AudioManager* a = Manager::audioManager();
  // A designed volume of 0.5 at a user volume of 0.8 plays at 0.4. Without an audio manager the
  // source keeps the volume it has.
  if (a)
    s->SetVolume(
        a->IsPaused(type) && a->ZeroVolume ? 0.0f : AudioManager::UserVolume(type) * defaultVolume);
  s->Play();
}

void SpecializedAudioSource::Stop() {
  on_ = false;
  if (engine::AudioSource* s = audioSource()) s->Stop();
}

}  // namespace vorlane
