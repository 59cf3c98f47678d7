#pragma once

#include "engine/audio/MixerBackend.h"

namespace engine {

// How loud a 3D voice is at `distance` from the listener: inverse distance, clamped. Full
// volume up to `minDistance`, then minDistance / distance, which stops falling at
// `maxDistance` (OpenAL's "inverse distance clamped" curve with a rolloff of 1). A
// minDistance of 0 is heard only at the source itself.
float DistanceGain(float distance, float minDistance, float maxDistance);

struct StereoGain {
  float left = 0.0f;
  float right = 0.0f;
};

// What a voice's samples are multiplied by in each ear: volume × listener volume (0 when muted),
// the distance curve blended in by `spatialBlend`, and for 3D voices a pan toward the side of
// the listener the source is on. A 2D voice sounds the same in both ears.
StereoGain VoiceGain(const VoiceParams& voice, const ListenerParams& listener);

}  // namespace engine
