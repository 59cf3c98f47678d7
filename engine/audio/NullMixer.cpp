/*
 * Keeps a list of voices and moves their clocks without producing any samples. Play adds a voice
 * and returns the id by which the other calls find it in a linear search; an unknown id is
 * ignored, or reads as time 0. Advance moves the clocks and drops one-shot voices that ran out,
 * while Stop removes a voice at once.
 */
#include "engine/audio/NullMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId NullMixer::Play(const AudioClip& clip, const VoiceParams& params, float startTime,
                        float delay) {
  Voice v;
  v.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  v.clip = clip.name();
  v.length = clip.length();
  v.params = params;
  v.time = std::clamp(startTime, 0.0f, clip.length());
  v.delay = std::max(0.0f, delay);
  started_.push_back(v);
  voices_.push_back(v);
  return v.id;
}

NullMixer::Voice* NullMixer::Get(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// The pointer leads into voices_, so it holds only until Play, Stop or Advance changes the list.
const NullMixer::Voice* NullMixer::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void NullMixer::SetParams(VoiceId id, const VoiceParams& params) {
  if (Voice* v = Get(id)) v->params = params;
}

void NullMixer::SetPaused(VoiceId id, bool paused) {
  if (Voice* v = Get(id)) v->paused = paused;
}

void NullMixer::SetTime(VoiceId id, float seconds) {
  if (Voice* v = Get(id)) v->time = std::clamp(seconds, 0.0f, v->length);
}

void NullMixer::Stop(VoiceId id) {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
      voices_.end());
}

bool NullMixer::IsActive(VoiceId id) const {
  return Find(id) != nullptr;
}

float NullMixer::Time(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->time : 0.0f;
}

void NullMixer::Advance(float dt) {
  // Written as a negation so that a NaN step is turned away too.
  if (listener_.paused || !(dt > 0.0f)) return;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    float run = dt;
    if (v.delay > 0.0f) {
      v.delay -= dt;
      if (v.delay > 0.0f) continue;
      // Time beyond the delay is played: 0.03 s left and a step of 0.05 s give a run of 0.02 s.
      run = -v.delay;
      v.delay = 0.0f;
    }
    v.time += run * v.params.pitch;
    if (v.params.loop && v.length > 0.0f) {
      v.time = std::fmod(v.time, v.length);
      // fmod keeps the sign, so in a 2 s loop -0.5 becomes 1.5.
      if (v.time < 0.0f) v.time += v.length;
    }
  }
  // A clip that does not loop ends when it runs out (either way, for a negative pitch).
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 return !v.params.loop && v.delay <= 0.0f &&
                                        (v.time >= v.length || v.time < 0.0f);
                               }),
                voices_.end());
}

}  // namespace engine
