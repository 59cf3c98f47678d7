/*
 * Connects listener components to the World's audio system and offers the global pause and volume
 * as static calls. Those calls go to the current World and need no listener; without a World, the
 * getters give unpaused and full volume, and the setters do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(AudioListener)

void AudioListener::OnEnable() {
  world().System<AudioSystem>().Register(*this);
}

void AudioListener::OnDisable() {
  // Looked up with a null check, so disabling also works when the World has no audio system.
  if (auto* s = world().FindSystem<AudioSystem>()) s->Unregister(*this);
}

bool AudioListener::pause() {
  World* w = World::Current();
  return w && w->System<AudioSystem>().paused();
}

void AudioListener::SetPause(bool paused) {
  if (World* w = World::Current()) w->System<AudioSystem>().SetPaused(paused);
}

float AudioListener::volume() {
  World* w = World::Current();
  return w ? w->System<AudioSystem>().volume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  if (World* w = World::Current()) w->System<AudioSystem>().SetVolume(volume);
}

}  // namespace engine
