#pragma once

#include <string>
#include <vector>

#include "engine/audio/MixerBackend.h"

namespace engine {

// The headless mixer: no sound, but every voice's clip, parameters, pause state and time are
// kept and advance with real time, so tests can read what is playing.
class NullMixer : public MixerBackend {
 public:
  struct Voice {
    VoiceId id = 0;
    std::string clip;
    float length = 0.0f;
    VoiceParams params;
    float time = 0.0f;
    float delay = 0.0f;  // real seconds left before it starts
    bool paused = false;
  };

  VoiceId Play(const AudioClip& clip, const VoiceParams& params, float startTime,
               float delay) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetTime(VoiceId voice, float seconds) override;
  void Stop(VoiceId voice) override;
  bool IsActive(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void SetListener(const ListenerParams& listener) override { listener_ = listener; }
  void Advance(float realSeconds) override;

  // The voices still playing, waiting or paused, oldest first.
  const std::vector<Voice>& voices() const { return voices_; }
  const Voice* Find(VoiceId voice) const;
  // Every voice as it was started, oldest first.
  const std::vector<Voice>& started() const { return started_; }
  const ListenerParams& listener() const { return listener_; }

 private:
  Voice* Get(VoiceId voice);

  std::vector<Voice> voices_;
  std::vector<Voice> started_;
  ListenerParams listener_;
  VoiceId nextId_ = 1;
};

}  // namespace engine
