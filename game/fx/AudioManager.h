#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "game/fx/AudioSourceType.h"

namespace vorlane {

// The sound service, on the game manager's object.
class AudioManager : public engine::Component {
  VORLANE_COMPONENT(AudioManager)

 public:
  // True pauses every registered source but the flat effect source; false resumes the music
  // and ambience.
  void PauseAllSounds(bool doPause);
  // Pauses or resumes every registered, active source of one kind.
  void PauseSounds(AudioSourceType type, bool doPause);
  // Holds or resumes every voice at once (the listener's pause), around area loads.
  void MuteSound(bool mute);
  // Collects the loaded area's sound sources.
  void Init() { ++inits_; }

  bool muted() const { return muted_; }
  int inits() const { return inits_; }

  bool IsPaused(AudioSourceType type) const { return paused_[static_cast<int>(type)]; }

 private:
  std::array<bool, 3> paused_{};
  bool muted_ = false;
  int inits_ = 0;
};

}  // namespace vorlane
