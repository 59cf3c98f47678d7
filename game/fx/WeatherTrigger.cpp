/*
 * Starts and stops one sound and one particle effect according to which colliders are inside a
 * volume and which phase the game is in. The enter and exit callbacks maintain inside_, and Update
 * catches occupants that vanish without an exit. All three consult isPlaying before they stop or
 * start anything. The phase is read on entry only, so a running effect outlasts its window until
 * another entry or until the volume empties.
 */
#include "game/fx/WeatherTrigger.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(WeatherTrigger)

void WeatherTrigger::Read(engine::Fields& f) {
  f.field("gamePhaseStart", gamePhaseStart)
      .field("gamePhaseEnd", gamePhaseEnd)
      .ref("effectAudioSource", effectAudioSource)
      .ref("effectParticleSystem", effectParticleSystem);
}

void WeatherTrigger::Awake() {
  // Captured once because StartEffect overwrites the source's volume. Scaling the current value
  // instead would compound: 0.8 at user volume 0.5 gives 0.4, then 0.2 on the next start.
  if (engine::AudioSource* src = effectAudioSource.Get()) designedVolume_ = src->volume();
}

bool WeatherTrigger::InPhaseWindow() const {
  const int phase = PlayerManager::currentGamePhase();
  // A window of 2 to 4 covers phases 2 and 3. Equal bounds, such as the default 0 and 0, match no
  // phase.
  return phase >= gamePhaseStart && phase < gamePhaseEnd;
}

void WeatherTrigger::Prune() {
  std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) {
    return !c || !c->enabled() || !c->gameObject().activeInHierarchy();
  });
}

int WeatherTrigger::occupants() const { return static_cast<int>(inside_.size()); }

void WeatherTrigger::OnTriggerEnter(engine::Collider& other) {
  Prune();
  // Keeps occupants() from counting a collider twice if its entry is reported again.
  if (std::find(inside_.begin(), inside_.end(), engine::Ref<engine::Collider>(&other)) == inside_.end())
    inside_.emplace_back(&other);
  if (InPhaseWindow()) {
    if (!isPlaying) StartEffect();
  } else if (isPlaying) {
    StopEffect();
  }
}

void WeatherTrigger::OnTriggerExit(engine::Collider& other) {
  std::erase(inside_, engine::Ref<engine::Collider>(&other));
  Prune();
  if (!isPlaying || !inside_.empty()) return;
  // The stop waits for the next frame, so a body that leaves and enters again in one step
  // (a pooled enemy moved) does not cut the sound.
  engine::Ref<WeatherTrigger> self(this);
  // The state is tested again inside the call because it may have changed by then, and self covers
  // a trigger destroyed in between.
  Manager::CallLater(*this, [self] {
    if (self && self->isPlaying && self->inside_.empty()) self->StopEffect();
  });
}

void WeatherTrigger::Update() {
  // Someone that went away without leaving (despawned, switched off) stops counting.
  if (!isPlaying || inside_.empty()) return;
  Prune();
  if (inside_.empty()) StopEffect();
}

void WeatherTrigger::StartEffect() {
  isPlaying = true;
  if (engine::AudioSource* src = effectAudioSource.Get()) {
    src->SetVolume(designedVolume_ * AudioManager::UserVolume(AudioSourceType::Ambience));
    src->Play();
  }
  if (engine::ParticleSystem* ps = effectParticleSystem.Get()) ps->Play();
}

void WeatherTrigger::StopEffect() {
  isPlaying = false;
  if (engine::AudioSource* src = effectAudioSource.Get()) src->Stop();
  if (engine::ParticleSystem* ps = effectParticleSystem.Get()) ps->Stop();
}

}  // namespace vorlane
