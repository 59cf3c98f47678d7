#pragma once

#include <functional>

#include "engine/addons/Highlighter.h"
#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"

namespace engine {
class FogRenderer;
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

class Health;

// The targetable side of an enemy body: its aim and head points, its Health, whether the
// player can see it, and the highlight it wears while it is the player's target.
class ITargetable : public engine::Highlighter {
  VORLANE_COMPONENT(ITargetable)

 public:
  using OnDetectedDelegate = std::function<void()>;
  using OnTargetedDelegate = std::function<void()>;

  // Red for enemies, orange for world objects.
  static constexpr engine::Color TARGETED_ENEMY_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Color TARGETED_OBJECT_COLOR{1.0f, 0.6f, 0.0f, 1.0f};

  void Read(engine::Fields& f) override;
  void Awake() override;

  engine::Vec3 target() const;
  engine::Vec3 head() const;
  engine::Transform* hud() const { return hudTransform.Get(); }
  engine::Transform* xform() const { return xform_.Get(); }
  // From the player to the aim point.
  engine::Vec3 targetVector() const;
  // Squared distance from the player to the aim point; also kept as lastDist.
  float distToTarget();
  void UpdateDistanceToTarget() { distToTarget(); }
  float lastDist() const { return dist_; }
  bool active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool targetable() const { return targetable_; }
  void SetTargetable(bool on) { targetable_ = on; }
  // The fog of war shows it and some camera sees its renderer.
  bool isVisible() const;

  void OnDetected();
  void OnTargeted();
  void OnUntargeted();
  void SetOnDetected(OnDetectedDelegate d) { onDetectedDelegate = std::move(d); }
  void SetOnTargeted(OnTargetedDelegate d) { onTargetedDelegate = std::move(d); }
  void SetOnUnTargeted(OnTargetedDelegate d) { onUnTargetedDelegate = std::move(d); }
  void OnPress(bool /*isPressed*/) {}

  // --- Editor values ---
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::Transform> hudTransform;
  engine::Ref<Health> health;
  engine::Ref<engine::FogRenderer> fowRenderer;
  engine::Ref<engine::Renderer> hlRenderer;
  bool enableHighlighting = true;

  OnDetectedDelegate onDetectedDelegate;
  OnTargetedDelegate onTargetedDelegate;
  OnTargetedDelegate onUnTargetedDelegate;
  int highlightableLayer = 0;

 private:
  engine::Vec3 playerPosition() const;

  engine::Ref<engine::Transform> xform_;
  float dist_ = 0.0f;
  bool active_ = true;
  bool targetable_ = true;
  // The highlighted renderer's own layer while it wears the highlight layer; -1 otherwise.
  int savedLayer_ = -1;
};

}  // namespace vorlane
