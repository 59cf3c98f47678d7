#include "engine/audio/VoiceGain.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

namespace engine {

namespace {
// How far a source fully to one side moves the sound: the far ear keeps some of it, as a head
// does, so a sound never drops out of one ear.
constexpr float kPanWidth = 0.7f;

float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
}  // namespace

float DistanceGain(float distance, float minDistance, float maxDistance) {
  const float lo = std::max(0.0f, Finite(minDistance, 1.0f));
  const float hi = std::max(lo, Finite(maxDistance, lo));
  const float d = std::clamp(Finite(distance, hi), lo, hi);
  if (d <= 0.0f) return 1.0f;
  return lo / d;
}

StereoGain VoiceGain(const VoiceParams& voice, const ListenerParams& listener) {
  if (voice.mute) return {};
  const float volume = std::max(0.0f, Finite(voice.volume, 0.0f)) *
                       std::clamp(Finite(listener.volume, 1.0f), 0.0f, 1.0f);
  const float blend = std::clamp(Finite(voice.spatialBlend, 0.0f), 0.0f, 1.0f);
  if (blend <= 0.0f) return {volume, volume};
  const Vec3 toSource = voice.position - listener.position;
  const float distance = Magnitude(toSource);
  const float gain =
      volume * ((1.0f - blend) + blend * DistanceGain(distance, voice.minDistance, voice.maxDistance));
  float pan = 0.0f;
  if (distance > 1e-4f && std::isfinite(distance)) {
    const Vec3 right = Rotate(listener.rotation, vec3::right);
    pan = std::clamp(Dot(toSource / distance, right), -1.0f, 1.0f) * blend * kPanWidth;
  }
  return {gain * (1.0f - std::max(0.0f, pan)), gain * (1.0f + std::min(0.0f, pan))};
}

}  // namespace engine
