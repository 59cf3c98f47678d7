#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// The third-person camera rig, on the game manager's object.
class CameraManager : public engine::Component {
  VORLANE_COMPONENT(CameraManager)

 public:
  void Read(engine::Fields& f) override;

  // The rig's follow step: every physics step, and every frame of an in-game pause.
  void UpdateCamera();
  // The ceiling check, every frame in play.
  void UpdateColliders();
  void EnableRetroEffects(bool doEnable);
  // Starts the rig on the placed player.
  void Init(bool isOutside);

  // Off from the start of an area load until the rig is started again.
  bool initialized = false;

  bool retroEffectsEnabled() const { return retroEffects_; }
  int cameraUpdates() const { return cameraUpdates_; }
  int colliderUpdates() const { return colliderUpdates_; }

  // Moved toward the follow target.
  engine::Ref<engine::Transform> root;
  // The root's goal this update.
  engine::Vec3 targetPosition{0.0f};

 private:
  bool retroEffects_ = false;
  int cameraUpdates_ = 0;
  int colliderUpdates_ = 0;
};

}  // namespace vorlane
