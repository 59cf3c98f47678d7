#include "game/fx/AudioManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AudioManager)

void AudioManager::PauseAllSounds(bool doPause) {
  if (doPause) {
    paused_.fill(true);
    return;
  }
  paused_[static_cast<int>(AudioSourceType::Music)] = false;
  paused_[static_cast<int>(AudioSourceType::Ambience)] = false;
}

void AudioManager::PauseSounds(AudioSourceType type, bool doPause) {
  paused_[static_cast<int>(type)] = doPause;
}

void AudioManager::MuteSound(bool mute) {
  muted_ = mute;
  engine::AudioListener::SetPause(mute);
}

}  // namespace vorlane
