#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

// A sound emitter on an object: a clip and how it plays. Time runs in real time (it does not
// stop at time scale 0); the listener's global pause holds every source.
class AudioSource : public Component {
  VORLANE_COMPONENT(AudioSource)

 public:
  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const AudioClip* clip() const;
  void SetClip(const AudioClip* clip);

  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool on);
  bool mute() const { return mute_; }
  void SetMute(bool on);
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);
  int priority() const { return priority_; }
  void SetPriority(int p);
  // Plays the clip each time the source is enabled.
  bool playOnAwake = true;

  // Starts the clip from the beginning (after `delay` real seconds).
  void Play();
  void PlayDelayed(float delay);
  // Plays a clip over whatever plays, at volume × volumeScale; Stop and Pause reach it too.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
  void Stop();
  // Holds the clip and its one-shots where they are; UnPause goes on from there.
  void Pause();
  void UnPause();
  // True while the clip or a one-shot sounds or waits to start, not while paused.
  bool isPlaying() const;
  bool paused() const { return paused_; }
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);

  // The clip's voice in the mixer (0 when none), for tests and the mixer's owner.
  VoiceId voice() const { return main_; }
  const std::vector<std::pair<VoiceId, float>>& oneShots() const { return oneShots_; }

  // Each frame: follow the object, forget voices that ended (AudioSystem calls it).
  void Sync();

 private:
  MixerBackend& mixer() const;
  VoiceParams Params(float scale) const;
  void PushParams();
  bool CanPlay(const char* call) const;

  std::string clipName_;
  mutable const AudioClip* clip_ = nullptr;
  mutable bool clipResolved_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  int priority_ = 128;
  VoiceId main_ = 0;
  std::vector<std::pair<VoiceId, float>> oneShots_;  // voice and its volume scale
  bool paused_ = false;
};

}  // namespace engine
