#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClipTable.h"
#include "engine/audio/MixerBackend.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class AudioListener;
class AudioSource;
class NullMixer;

// The World's sound: the clip table, the mixer backend (the null mixer unless the device opens),
// the sources and listeners, and the global pause and volume. Voices advance by real time at
// the start of each frame.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  void BeginFrame() override;
  void EndOfFrame() override;

  // Plays through the sound device from now on. False, with one log line, when no device
  // opens: the null mixer stays and the game runs silent.
  bool OpenDevice();

  AudioClipTable& clips() { return clips_; }
  MixerBackend& mixer() { return *mixer_; }
  // Set before anything plays: voices of the old backend are dropped.
  void SetMixer(std::unique_ptr<MixerBackend> mixer);
  // The null mixer when it is the backend, else null.
  NullMixer* nullMixer() const { return nullMixer_; }

  bool paused() const { return listener_.paused; }
  void SetPaused(bool paused);
  float volume() const { return listener_.volume; }
  void SetVolume(float volume);

  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  void Register(AudioListener& l);
  void Unregister(AudioListener& l);
  // The first enabled listener, or null.
  AudioListener* listener() const;

 private:
  void PushListener();

  AudioClipTable clips_;
  std::unique_ptr<MixerBackend> mixer_;
  NullMixer* nullMixer_ = nullptr;
  ListenerParams listener_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace engine
