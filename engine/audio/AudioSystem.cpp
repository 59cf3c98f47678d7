/*
 * Owns the mixer backend and the clip table and drives them once per frame. Sources and listeners
 * register themselves and are held as weak entries that may turn null. Global pause and volume
 * live in the listener parameters, which are sent to the backend on each change and at the start
 * of each frame. A null mixer is in place from construction, so there is a backend to call even if
 * no device opens.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullMixer.h"
#include "engine/audio/SdlMixer.h"
#include "engine/base/Scratch.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
template <typename T>
void Add(std::vector<Ref<T>>& list, T& item) {
  // Registering twice must not make a source sync twice per frame.
  for (const auto& r : list)
    if (r.Get() == &item) return;
  list.emplace_back(&item);
}
template <typename T>
void Remove(std::vector<Ref<T>>& list, T& item) {
  // Also sweeps out entries whose object is gone.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Ref<T>& r) { return !r || r.Get() == &item; }),
             list.end());
}
}  // namespace

AudioSystem::AudioSystem(World& world) : WorldSystem(world), clips_(world) {
  auto null = std::make_unique<NullMixer>();
  nullMixer_ = null.get();
  mixer_ = std::move(null);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetMixer(std::unique_ptr<MixerBackend> mixer) {
  if (!mixer) return;
  // This pointer looks into the backend owned by mixer_, so both change together; it becomes null
  // for a device.
  nullMixer_ = dynamic_cast<NullMixer*>(mixer.get());
  mixer_ = std::move(mixer);
  // A new backend knows nothing of the pause, volume or listener placement set earlier.
  PushListener();
}

void AudioSystem::SetPaused(bool paused) {
  listener_.paused = paused;
  PushListener();
}

void AudioSystem::SetVolume(float volume) {
  listener_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  PushListener();
}

void AudioSystem::Register(AudioSource& s) {
  Add(sources_, s);
}
void AudioSystem::Unregister(AudioSource& s) {
  Remove(sources_, s);
}
void AudioSystem::Register(AudioListener& l) {
  Add(listeners_, l);
}
void AudioSystem::Unregister(AudioListener& l) {
  Remove(listeners_, l);
}

AudioListener* AudioSystem::listener() const {
  // Registration order decides among several enabled listeners.
  for (const auto& r : listeners_)
    if (AudioListener* l = r.Get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::PushListener() {
  // With no enabled listener the last position and rotation stay, while pause and volume are still
  // sent.
  if (AudioListener* l = listener()) {
    listener_.position = l->transform().position();
    listener_.rotation = l->transform().rotation();
  }
  mixer_->SetListener(listener_);
}

void AudioSystem::BeginFrame() {
  PushListener();
  // Comes before Sync, so voices that run out in this step are forgotten in the same frame.
  // Unscaled time keeps sound going at time scale 0.
  mixer_->Advance(world().time().unscaledDeltaTime());
  Scratch<Ref<AudioSource>> sources;
  // Loops over a copy, so a change to the registered list during Sync cannot break the iteration.
  sources->assign(sources_.begin(), sources_.end());
  for (const auto& r : *sources)
    if (AudioSource* s = r.Get()) s->Sync();
  mixer_->Commit();
}

void AudioSystem::EndOfFrame() {
  // Hands over voices started or changed during the frame without waiting for the next one.
  mixer_->Commit();
}

bool AudioSystem::OpenDevice() {
  std::string error;
  auto device = SdlMixer::OpenDevice(world().log(), error);
  if (!device) {
    world().log().Infof("sound: no audio device ({}); the game runs silent", error);
    return false;
  }
  world().log().Debugf("sound: {} output at {} Hz", device->driver(), device->outputRate());
  // Comes after the log line, because the move leaves `device` empty.
  SetMixer(std::move(device));
  return true;
}

}  // namespace engine
