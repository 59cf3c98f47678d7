#pragma once

#include <cstdint>

#include "engine/base/Vec.h"

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;  // 0 is no voice

// What a voice is asked to sound like.
struct VoiceParams {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D
  Vec3 position{0.0f};
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  int priority = 128;
};

struct ListenerParams {
  bool paused = false;  // every voice holds
  float volume = 1.0f;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Where voices go: the null mixer (headless, tracks every voice) or the sound device (SdlMixer).
// AudioSource is the only user; game code never talks to a backend.
class MixerBackend {
 public:
  virtual ~MixerBackend() = default;

  // Starts a voice at `startTime` seconds into the clip after `delay` seconds of real time.
  virtual VoiceId Play(const AudioClip& clip, const VoiceParams& params, float startTime,
                       float delay) = 0;
  virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetTime(VoiceId voice, float seconds) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // False once the voice has ended (a clip that does not loop ran out) or was stopped.
  virtual bool IsActive(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual float Time(VoiceId voice) const = 0;
  virtual void SetListener(const ListenerParams& listener) = 0;
  // Once per frame with the real time that passed.
  virtual void Advance(float realSeconds) = 0;
  // After the frame's changes (and again after Advance): a device backend hands what now plays
  // to its own thread here.
  virtual void Commit() {}
};

}  // namespace engine
