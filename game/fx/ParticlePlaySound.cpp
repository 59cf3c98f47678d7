/*
 * Compares the particle system's live count with the one stored on an earlier update, and plays a
 * random clip at the object's position through the audio manager when it has grown and the
 * countdown has run below zero.
 */
#include "game/fx/ParticlePlaySound.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ParticlePlaySound)

void ParticlePlaySound::Read(engine::Fields& f) {
  f.field("sounds", sounds);
}

void ParticlePlaySound::Start() {
  _particleSystem.Reset(GetComponent<engine::ParticleSystem>());
}

void ParticlePlaySound::Update() {
  engine::ParticleSystem* ps = _particleSystem.Get();
  if (sounds.empty() || !ps) return;
  const int count = ps->particleCount();
  if (interval < 0.0f && _numberOfParticles < count) {
    const int i = world().random().Range(0, static_cast<int>(sounds.size()));
    if (AudioManager* a = Manager::audioManager())
      a->Play(engine::AudioClip::Find(sounds[static_cast<size_t>(i)]), transform().position(),
              SOUND_VOLUME, 1.0f);
    interval = SOUND_INTERVAL;
  }
  // Stored whether or not a clip played, so growth during the wait is forgotten instead of being
  // sounded late.
  _numberOfParticles = count;
  interval -= world().time().deltaTime();
}

}  // namespace vorlane
