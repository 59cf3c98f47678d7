#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// Turns its object to face the main camera after every update of the frame (away from it
// with `flipFacingDirection`).
class FaceCamera : public engine::Component {
  VORLANE_COMPONENT(FaceCamera)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  bool flipFacingDirection = false;
  engine::Ref<engine::Transform> camera;
  engine::Ref<engine::Transform> mTrans;
};

}  // namespace vorlane
