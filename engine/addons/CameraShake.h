#pragma once

#include <string>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

enum class ShakePreset { Default = 0, Small = 1, Medium = 2, Large = 3 };

// Shakes a camera: a running offset, decaying to zero over the shake's length, that the
// Camera on the same object adds to where it looks from. A new shake replaces a weaker one.
class CameraShake : public Component {
  VORLANE_COMPONENT(CameraShake)

 public:
  struct Shake {
    float amplitude = 0.1f;   // metres
    float duration = 0.3f;    // seconds
    float frequency = 25.0f;  // oscillations per second
  };

  void Read(Fields& f) override;
  void Update() override;

  static Shake PresetValues(ShakePreset preset);
  void Play(ShakePreset preset = ShakePreset::Default);
  void Play(const Shake& shake);
  void StopShaking();

  bool isShaking() const { return remaining_ > 0.0f; }
  Vec3 offset() const { return offset_; }
  int shakeCount() const { return count_; }
  ShakePreset lastPreset() const { return lastPreset_; }

  bool useUnscaledTime = false;

 private:
  Shake current_;
  float remaining_ = 0.0f;
  float elapsed_ = 0.0f;
  Vec3 offset_{0.0f};
  int count_ = 0;
  ShakePreset lastPreset_ = ShakePreset::Default;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::ShakePreset, {"Default", 0}, {"Small", 1}, {"Medium", 2}, {"Large", 3})
