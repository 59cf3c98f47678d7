#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/fx/AudioSourceType.h"

namespace engine {
class AudioSource;
}

namespace vorlane {

// A scene's sound source of a kind (effect, ambience, music) that the sound service pauses
// and resumes by kind. defaultVolume is the designed volume; the user volumes are applied on
// top of it whenever it starts or resumes.
class SpecializedAudioSource : public engine::Component {
  VORLANE_COMPONENT(SpecializedAudioSource)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  // The pool handed the object out again.
  void OnSpawned() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // Starts it at the user volume of its kind (silent while the service holds that kind).
  // Signals reach it by name ("Play", "Stop").
  void Play();
  void Stop();

  bool on() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  // The source, or the one on this object when none was set.
  engine::AudioSource* audioSource();

  engine::Ref<engine::AudioSource> source;
  AudioSourceType type = AudioSourceType::SoundEffect;
  float defaultVolume = 1.0f;

 private:
  void Resolve();
  bool on_ = false;
};

}  // namespace vorlane
