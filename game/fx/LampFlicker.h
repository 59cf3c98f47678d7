#pragma once

#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
class FogRevealer;
class GameObject;
class Material;
class Renderer;
}  // namespace engine

namespace vorlane {

// What the two lamp flickers share: now and then, while on screen, a lamp flickers for a
// moment with its sound, its fog revealer lit only while the lamp is, and comes back lit
// (or dark) at the end.
class LampFlicker : public engine::Component {
 public:
  static constexpr const char* SELF_ILLUMINATION = "_SelfIllumination";

  void Read(engine::Fields& f) override;

  bool defaultIllumOn = true;
  float flickerSpeed = 0.05f;
  float minIntensity = 0.5f;
  float maxIntensity = 2.0f;
  float minDuration = 0.5f;
  float maxDuration = 2.0f;
  float deltaDuration = 0.0f;
  int minFlickerInterval = 1;
  int maxFlickerInterval = 8;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::FogRevealer> revealer;
  bool playAudio = false;
  std::shared_ptr<engine::Material> selfIllumMat;

  // How many steps the running or last flicker has taken.
  int flickerSteps() const { return steps_; }
  bool lit() const { return lit_; }

 protected:
  // The shared part of the set-up when created.
  void SetUpFlicker();
  void StartFlicker();
  void StopFlicker();
  // One step of a flicker with the lamp now lit or not.
  virtual void Step(bool lit) = 0;

 private:
  engine::Routine Flicker();

  int steps_ = 0;
  bool lit_ = true;
};

// A lamp whose self-illumination flickers; `TurnOn` puts its active material on.
class SelfIllumFlicker : public LampFlicker {
  VORLANE_COMPONENT(SelfIllumFlicker)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  void TurnOn();

  bool startOn = true;
  std::string activeMaterial;
  engine::Ref<engine::Renderer> objectRenderer;
  bool createMaterialInstance = false;
  bool on() const { return on_; }

 protected:
  void Step(bool lit) override;

 private:
  void PrepareMaterial();
  bool on_ = false;
};

// A lamp whose flicker shows and hides an object (its glow) and its fog revealer, leaving
// its material alone until the flicker ends.
class RevealerFlicker : public LampFlicker {
  VORLANE_COMPONENT(RevealerFlicker)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  engine::Ref<engine::GameObject> flickerObject;
  // The shared material that flickers, by name.
  std::string selfIllumMaterial;

 protected:
  void Step(bool lit) override;
};

}  // namespace vorlane
