#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class Health;

// The targetable side of an enemy body. So far the points the damage model uses.
class ITargetable : public engine::Component {
  VORLANE_COMPONENT(ITargetable)

 public:
  void Read(engine::Fields& f) override;

  // The aim point, and the head point the enemy panel follows.
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::Transform> hudTransform;
  engine::Ref<Health> health;

  // Offered to the player's targeting only while active (alive) and targetable (not hidden).
  bool active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool targetable() const { return targetable_; }
  void SetTargetable(bool on) { targetable_ = on; }
  // The player's pick: the owner's callbacks hear of it.
  void OnTargeted() {
    if (onTargetedDelegate) onTargetedDelegate();
  }
  void OnUntargeted() {
    if (onUnTargetedDelegate) onUnTargetedDelegate();
  }
  std::function<void()> onTargetedDelegate;
  std::function<void()> onUnTargetedDelegate;

 private:
  bool active_ = true;
  bool targetable_ = true;
};

}  // namespace vorlane
