#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The ears, usually on a camera; the first enabled one places 3D sound. The global pause and
// volume belong to the running World and hold whether or not a listener exists.
class AudioListener : public Component {
  VORLANE_COMPONENT(AudioListener)

 public:
  void OnEnable() override;
  void OnDisable() override;

  // Holds every source where it is (sources started meanwhile wait) until unpaused.
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float volume);
};

}  // namespace engine
