#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

class AdjustableCameraEffect;
class InteractiveBase;

// One camera effect a tracker drives by its distance: from `effectStrength.x` at the near end
// of `distanceRange` to `effectStrength.y` at the far end.
struct CameraEffectAdjustment {
  enum class EffectType { Bloom = 0 };

  EffectType cameraEffect = EffectType::Bloom;
  engine::Ref<AdjustableCameraEffect> source;
  engine::Vec2 distanceRange{0.0f};
  engine::Vec2 effectStrength{0.0f};
  float strengthPerMeter = 0.0f;

  void Read(engine::Fields& f);
};

// Measures, every `updateInterval` seconds of game time while enabled, the distance from a
// marker to a target, and feeds it to a material parameter, to camera effects' strengths, to
// a method of another component and to subscribers. With a renderer of its own it switches
// itself (and its target) on while that renderer is on screen; without one, something else
// enables it.
class DistanceTracker : public engine::Component {
  VORLANE_COMPONENT(DistanceTracker)

 public:
  using OnUpdateDelegate = std::function<void(float)>;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  void InitMaterial(std::shared_ptr<engine::Material> m) { mat = std::move(m); }
  void UpdateMaterial(float d);
  // True when every renderer of `matRenderers` is on screen.
  bool CheckVisibility() const;
  void AddUpdateDelegate(OnUpdateDelegate del) { updateDelegate_.push_back(std::move(del)); }
  const std::vector<OnUpdateDelegate>& onUpdate() const { return updateDelegate_; }
  void SetOnUpdate(std::vector<OnUpdateDelegate> all) { updateDelegate_ = std::move(all); }
  // What is measured to; the base has none.
  virtual engine::Transform* GetTarget() { return nullptr; }
  // Each parameter named in `randomizedProperties` times a random 0.75-1.25.
  void RandomizeMaterialProperties();

  bool checkVisibility() const { return checkVisibility_; }
  void SetCheckVisibility(bool on) { checkVisibility_ = on; }
  float distanceToTarget() const { return distanceToTarget_; }
  void SetDistanceToTarget(float d) { distanceToTarget_ = d; }
  engine::Transform* target() const;

  engine::Ref<engine::Transform> distanceCalculationMarker;
  float updateInterval = 0.1f;
  engine::Ref<engine::Component> onUpdateTarget;
  engine::Ref<InteractiveBase> interactiveUpdateTarget;
  std::string methodName;
  bool enableTargetWithVisibility = false;
  engine::Ref<engine::GameObject> updateTargetGO;
  bool updateMaterialProperty = false;
  std::vector<engine::Ref<engine::Renderer>> matRenderers;
  bool useSharedMaterial = false;
  bool createMaterial = false;
  std::string materialPropertyName;
  bool randomizeMaterialProperties = false;
  std::vector<std::string> randomizedProperties;
  engine::Ref<engine::Renderer> objectRenderer;
  std::vector<CameraEffectAdjustment> effectAdjustments;
  std::shared_ptr<engine::Material> mat;

 protected:
  // The set-up when the object is made; derived trackers run it first.
  virtual void SetUp();

 private:
  engine::Routine Measure();
  void Adjust(CameraEffectAdjustment& a, float d);
  void ReleaseEffects();

  bool checkVisibility_ = true;
  bool markerSet_ = false;
  std::vector<OnUpdateDelegate> updateDelegate_;
  engine::Ref<engine::Transform> xform_;
  engine::Ref<engine::Transform> target_;
  float distanceToTarget_ = 1000.0f;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::CameraEffectAdjustment::EffectType, {"Bloom", 0})
