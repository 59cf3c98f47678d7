#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

namespace vorlane {

class ZombieAI;

// The pooled marker on a stunned enemy: its trigger lets the player pick the enemy for the
// special melee move. The effects service sets `ai` and parents the marker to the enemy.
class StunEvent : public engine::Component {
  VORLANE_COMPONENT(StunEvent)

 public:
  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;

  engine::Transform* xform() const { return xform_.Get(); }
  ZombieAI* ai() const { return ai_.Get(); }
  void SetAi(ZombieAI* ai) { ai_ = ai; }
  // True while it is the player's special-melee target. A change tells the marked enemy's
  // body that it is targeted or no longer.
  bool activated() const { return activated_; }
  void SetActivated(bool on);

 private:
  engine::Ref<engine::Transform> xform_;
  engine::Ref<ZombieAI> ai_;
  engine::Ref<engine::Collider> trigger_;
  bool activated_ = false;
};

}  // namespace vorlane
