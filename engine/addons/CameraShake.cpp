/*
 * Keeps one running shake and turns it into an offset each Update. Play decides whether a new
 * shake takes over; Update counts down the time left and fades the waves in proportion to it.
 */
#include "engine/addons/CameraShake.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(CameraShake)

void CameraShake::Read(Fields& f) {
  f.field("useUnscaledTime", useUnscaledTime);
}

CameraShake::Shake CameraShake::PresetValues(ShakePreset preset) {
  switch (preset) {
    case ShakePreset::Small:
      return {0.05f, 0.2f, 30.0f};
    case ShakePreset::Medium:
      return {0.12f, 0.3f, 25.0f};
    case ShakePreset::Large:
      return {0.25f, 0.5f, 20.0f};
    case ShakePreset::Default:
      break;
  }
  return {0.1f, 0.3f, 25.0f};
}

void CameraShake::Play(ShakePreset preset) {
  lastPreset_ = preset;
  Play(PresetValues(preset));
}

void CameraShake::Play(const Shake& shake) {
  ++count_;
  // What is left of the running shake: Large (0.25 over 0.5 s) with 0.25 s to go stands at 0.125,
  // so a Medium of 0.12 is dropped. The call still counts, and lastPreset_ has already changed.
  float now = isShaking() && current_.duration > 0.0f
                  ? current_.amplitude * remaining_ / current_.duration
                  : 0.0f;
  if (shake.amplitude < now) return;
  current_ = shake;
  remaining_ = shake.duration;
  elapsed_ = 0.0f;
}

void CameraShake::StopShaking() {
  remaining_ = 0.0f;
  offset_ = Vec3(0.0f);
}

void CameraShake::Update() {
  if (!isShaking()) return;
  float dt = useUnscaledTime ? world().time().unscaledDeltaTime() : world().time().deltaTime();
  remaining_ -= dt;
  elapsed_ += dt;
  // Leaving here keeps the fade from turning negative and puts the offset back to exactly zero.
  if (remaining_ <= 0.0f) {
    StopShaking();
    return;
  }
  // Two incommensurate waves per axis: irregular but repeatable.
  float fade = current_.amplitude * remaining_ / current_.duration;
  float w = 2.0f * 3.14159265f * current_.frequency * elapsed_;
  offset_ = Vec3(std::sin(w) * 0.7f + std::sin(w * 1.73f) * 0.3f,
                 std::cos(w * 1.31f) * 0.7f + std::sin(w * 2.11f) * 0.3f, 0.0f) *
            fade;
}

}  // namespace engine
