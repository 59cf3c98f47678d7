#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SphereCollider;
class Transform;
}  // namespace engine

namespace vorlane {

class ITargetable;
class PlayerMotion;

// The player's targeting sphere: the targetable bodies inside it, kept sorted by distance,
// and the current target chosen among those within the player's view angle.
class Vision : public engine::Component {
  VORLANE_COMPONENT(Vision)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The sphere's radius and the target-hold value.
  void UpdateVisionRange(float range, float targetHold);
  // The nearest listed body inside the cone (made the target), or none.
  ITargetable* CheckTargetsWithinView(engine::Vec3 viewDirection, float viewAngle);
  ITargetable* SetTarget(ITargetable* t);
  void Untarget();

  void Add(ITargetable* target);
  bool Remove(engine::Transform* targetTrans);
  void Clear();
  bool Contains(const ITargetable* target) const;
  ITargetable* operator[](size_t i) const;
  std::vector<ITargetable*> targets() const;
  size_t count() const { return targets_.size(); }
  ITargetable* currentTarget() const { return currentTarget_.Get(); }

  void Sort();
  void TrySort();
  static float HorizontalAngle(engine::Vec3 direction);
  bool CanSeeEnemy(ITargetable& target);
  bool IsInLayerMask(const engine::GameObject& obj) const;
  void DebugDraw(engine::Vec3 /*from*/, engine::Vec3 /*to*/) const {}
  // A diagnostic line for the last listed body.
  std::string ToString() const;

  float fieldOfView() const { return fieldOfView_; }
  float radius() const;
  bool dirty = true;
  bool updatingSort() const { return updatingSort_; }

  // --- Editor values ---
  engine::Ref<PlayerMotion> player;
  std::uint32_t targetLayers = 0;

 private:
  engine::Routine SortTargets();
  float CheckInterval() const;

  std::vector<engine::Ref<ITargetable>> targets_;
  engine::Ref<ITargetable> currentTarget_;
  engine::SphereCollider* col_ = nullptr;
  float fieldOfView_ = 0.0f;
  bool updatingSort_ = false;
};

}  // namespace vorlane
