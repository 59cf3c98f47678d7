#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/addons/FogRevealerRecord.h"
#include "engine/base/Random.h"
#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LensFlare;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

class InteractiveBase;
class SpecializedAudioSource;

// A light in the world that reveals the fog around it while it is on. It checks every quarter
// second or so whether the player can see its spot: it then shows its light object, tells the
// usable objects that hang on it, and, when it flickers, blinks the fog and its glow with a
// sound. Its record stays where the light was made.
class FOWLightRevealer : public engine::Component {
  VORLANE_COMPONENT(FOWLightRevealer)

 public:
  static constexpr float UpdateFrequency = 0.25f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The record's outer range, or the authored one before the record exists.
  float radius() const;
  // The record's outer range; the authored range stays.
  void ChangeSightRange(float outer);
  void ChangeLoSCheck(engine::LineOfSight mode);
  void Rebuild();
  void TurnLightOn();
  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }

  const std::shared_ptr<engine::FogRevealerRecord>& record() const { return mRevealer; }
  // The lamp's own draws (the check spread and its flickers).
  engine::Random& random() { return rng_; }
  bool isVisible() const { return mIsVisible; }
  bool flickering() const { return flickering_; }
  bool isOn() const { return isOn_; }

  // --- Editor values ---
  engine::Ref<engine::LensFlare> lightFlare;
  engine::Vec2 range{1.0f, 5.0f};  // inner, outer
  // The light whose place the lamp's effects use; the revealer's own object when unset.
  engine::Ref<engine::Transform> lightSource;
  bool disableRendererOnly = false;
  std::string lightMaterial;
  std::vector<engine::Ref<InteractiveBase>> activationObjects;
  engine::Ref<engine::GameObject> lightActivateGameObject;
  bool flicker = false;
  bool doRayFlicker = false;
  float flickerSpeed = 0.05f;
  float minIntensity = 0.5f;
  float maxIntensity = 2.0f;
  float minDuration = 0.5f;
  float maxDuration = 2.0f;
  int minFlickerInterval = 1;
  int maxFlickerInterval = 8;
  engine::Ref<SpecializedAudioSource> flickerAudioSource;
  bool createMaterialInstance = false;
  engine::LineOfSight lineOfSightCheck = engine::LineOfSight::Once;
  bool isActive = true;

  // --- State ---
  float flickerCountdown = 0.0f;
  float deltaDuration = 0.0f;

 private:
  void Check();
  void StartFlicker();
  engine::Routine Flicker();
  void SetFlare(bool on);
  void SetFlickerParameter(float value);
  void ShowLight(bool show);
  bool fogRunning() const;

  bool mIsVisible = true;
  float mNextUpdate = 0.0f;
  bool isOn_ = false;
  bool doActivate = false;
  bool playAudio = false;
  bool flickering_ = false;
  float deltaTime_ = 0.0f;
  engine::Ref<engine::Renderer> mRenderer;
  bool selfIllumMat = false;  // the light's own material carries the flicker
  std::shared_ptr<engine::FogRevealerRecord> mRevealer;
  engine::Random rng_;
};

}  // namespace vorlane
