#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vorlane {

// The player's guns, on the player hub's object. So far what the hub asks of it.
class GunManager : public engine::Component {
  VORLANE_COMPONENT(GunManager)

 public:
  void InitPlayer(engine::Transform* player) { playerTransform = player; }
  void OnPause() { paused = true; }
  void OnUnpause() { paused = false; }
  void OnDeath() { ++deaths_; }

  // The model of the gun in hand.
  engine::Ref<engine::GameObject> gunObject;
  engine::Ref<engine::Transform> playerTransform;
  bool paused = false;
  int deaths() const { return deaths_; }

 private:
  int deaths_ = 0;
};

}  // namespace vorlane
