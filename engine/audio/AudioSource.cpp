/*
 * Turns a source's settings and play calls into mixer voices. A source owns at most one main voice
 * plus a list of one-shots, each stored with its volume scale. Setters clamp a value and push the
 * full parameters to the live voices, so changes are heard while playing. The audio system calls
 * Sync each frame to forget ended voices and to move 3D ones. The pause flag belongs to the source
 * and covers all its voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(AudioSource)

namespace {
// Needed before clamping, since std::clamp returns NaN unchanged. Infinity also gives the
// fallback: an infinite volume becomes 0, not 1.
float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
}  // namespace

void AudioSource::Read(Fields& f) {
  f.field("clip", clipName_)
      .field("volume", volume_)
      .field("pitch", pitch_)
      .field("loop", loop_)
      .field("mute", mute_)
      .field("playOnAwake", playOnAwake)
      .field("spatialBlend", spatialBlend_)
      .field("minDistance", minDistance_)
      .field("maxDistance", maxDistance_)
      .field("priority", priority_);
  // Keep editor values inside what the mixer takes.
  SetVolume(volume_);
  SetPitch(pitch_);
  SetSpatialBlend(spatialBlend_);
  SetMinDistance(minDistance_);
  // Must follow SetMinDistance, because the maximum is raised to at least the minimum: 10 and 5 in
  // the data become 10 and 10.
  SetMaxDistance(maxDistance_);
  SetPriority(priority_);
}

MixerBackend& AudioSource::mixer() const {
  return world().System<AudioSystem>().mixer();
}

void AudioSource::Awake() {
  world().System<AudioSystem>();
}

void AudioSource::OnEnable() {
  world().System<AudioSystem>().Register(*this);
  // Asking for the clip first keeps a source without one from logging Play's warning each time it
  // is enabled.
  if (playOnAwake && clip()) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (auto* s = world().FindSystem<AudioSystem>()) s->Unregister(*this);
}

void AudioSource::OnDestroy() {
  // Does not use Stop, which reaches the mixer through System; here the system may be absent.
  // After OnDisable has run the voices are already cleared, so nothing is stopped twice.
  if (auto* s = world().FindSystem<AudioSystem>()) {
    if (main_) s->mixer().Stop(main_);
    for (auto& [v, scale] : oneShots_) s->mixer().Stop(v);
    s->Unregister(*this);
  }
  main_ = 0;
  oneShots_.clear();
}

const AudioClip* AudioSource::clip() const {
  if (!clipResolved_) {
    // Set before the lookup, so an unknown name is logged once and the null result is kept until
    // SetClip.
    clipResolved_ = true;
    if (!clipName_.empty()) clip_ = world().System<AudioSystem>().clips().Find(clipName_);
  }
  return clip_;
}

void AudioSource::SetClip(const AudioClip* c) {
  clip_ = c;
  clipResolved_ = true;
  clipName_ = c ? c->name() : std::string();
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(Finite(v, 0.0f), 0.0f, 1.0f);
  PushParams();
}
void AudioSource::SetPitch(float p) {
  // Negative pitch is allowed through, and a non-finite one becomes normal speed.
  pitch_ = std::clamp(Finite(p, 1.0f), -3.0f, 3.0f);
  PushParams();
}
void AudioSource::SetLoop(bool on) {
  loop_ = on;
  PushParams();
}
void AudioSource::SetMute(bool on) {
  mute_ = on;
  PushParams();
}
void AudioSource::SetSpatialBlend(float b) {
  spatialBlend_ = std::clamp(Finite(b, 0.0f), 0.0f, 1.0f);
  PushParams();
}
void AudioSource::SetMinDistance(float d) {
  minDistance_ = std::max(0.0f, Finite(d, 1.0f));
  PushParams();
}
void AudioSource::SetMaxDistance(float d) {
  maxDistance_ = std::max(minDistance_, Finite(d, 500.0f));
  PushParams();
}
void AudioSource::SetPriority(int p) {
  priority_ = std::clamp(p, 0, 256);
  PushParams();
}

// Builds a full snapshot, including the object's current position. The scale is 1 for the main
// voice; a one-shot at 0.8 on a source of volume 0.5 plays at 0.4.
VoiceParams AudioSource::Params(float scale) const {
  VoiceParams p;
  p.volume = volume_ * scale;
  p.pitch = pitch_;
  p.loop = loop_;
  p.mute = mute_;
  p.spatialBlend = spatialBlend_;
  p.position = transform().position();
  p.minDistance = minDistance_;
  p.maxDistance = maxDistance_;
  p.priority = priority_;
  return p;
}

void AudioSource::PushParams() {
  // With no voices the mixer and the World are not touched, so setters can be used before anything
  // plays, as Read does.
  if (!main_ && oneShots_.empty()) return;
  MixerBackend& m = mixer();
  if (main_) m.SetParams(main_, Params(1.0f));
  for (auto& [v, scale] : oneShots_) {
    VoiceParams p = Params(scale);
    // One-shots never take over the source's loop setting; otherwise they would not end by
    // themselves.
    p.loop = false;
    m.SetParams(v, p);
  }
}

bool AudioSource::CanPlay(const char* call) const {
  if (!isActiveAndEnabled()) {
    world().log().Warningf("[Warning] AudioSource on '{}': {}: the source is disabled",
                           gameObject().name(), call);
    return false;
  }
  return true;
}

void AudioSource::Play() {
  PlayDelayed(0.0f);
}

void AudioSource::PlayDelayed(float delay) {
  if (!CanPlay("Play")) return;
  const AudioClip* c = clip();
  if (!c) {
    world().log().Warningf("[Warning] AudioSource on '{}': Play: no clip", gameObject().name());
    return;
  }
  MixerBackend& m = mixer();
  // Restarting replaces the main voice but leaves one-shots sounding.
  if (main_) m.Stop(main_);
  main_ = m.Play(*c, Params(1.0f), 0.0f, std::max(0.0f, Finite(delay, 0.0f)));
  // Starting the clip ends a pause for the whole source, so one-shots held by it are released too.
  // Otherwise they would stay held, as UnPause returns early once the flag is clear.
  if (paused_) {
    paused_ = false;
    for (auto& [v, scale] : oneShots_) m.SetPaused(v, false);
  }
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!c) {
    world().log().Warningf("[Warning] AudioSource on '{}': PlayOneShot: no clip",
                           gameObject().name());
    return;
  }
  float scale = std::max(0.0f, Finite(volumeScale, 0.0f));
  VoiceParams p = Params(scale);
  p.loop = false;
  VoiceId v = mixer().Play(*c, p, 0.0f, 0.0f);
  // A one-shot started during a pause is held at once and goes on with the others at UnPause.
  if (paused_) mixer().SetPaused(v, true);
  oneShots_.emplace_back(v, scale);
}

void AudioSource::Stop() {
  if (main_ || !oneShots_.empty()) {
    MixerBackend& m = mixer();
    if (main_) m.Stop(main_);
    for (auto& [v, scale] : oneShots_) m.Stop(v);
  }
  main_ = 0;
  oneShots_.clear();
  // Stopping also ends a pause, so the next one-shot is not held.
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  // Set even when no voice exists, so one-shots started later still wait.
  paused_ = true;
  MixerBackend& m = mixer();
  if (main_) m.SetPaused(main_, true);
  for (auto& [v, scale] : oneShots_) m.SetPaused(v, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  MixerBackend& m = mixer();
  if (main_) m.SetPaused(main_, false);
  for (auto& [v, scale] : oneShots_) m.SetPaused(v, false);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  MixerBackend& m = mixer();
  if (main_ && m.IsActive(main_)) return true;
  for (const auto& [v, scale] : oneShots_)
    if (m.IsActive(v)) return true;
  return false;
}

float AudioSource::time() const {
  // Gives 0 once Sync has dropped an ended voice; one-shots have no influence.
  return main_ ? mixer().Time(main_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (main_) mixer().SetTime(main_, std::max(0.0f, Finite(seconds, 0.0f)));
}

void AudioSource::Sync() {
  MixerBackend& m = mixer();
  // Ended voices are dropped before the push below, so no parameters go to them.
  if (main_ && !m.IsActive(main_)) main_ = 0;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const auto& o) { return !m.IsActive(o.first); }),
                  oneShots_.end());
  // Position matters only to sources with some 3D blend; for 2D ones the setters already pushed
  // each change.
  if (spatialBlend_ > 0.0f) PushParams();
}

}  // namespace engine
