#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace vorlane {

// Keeps the offset to a leader it had when it started, whatever the leader does.
class FollowMovement : public engine::Component {
  VORLANE_COMPONENT(FollowMovement)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  engine::Ref<engine::Transform> movement;
  engine::Vec3 originalOffset{0.0f};
};

// Copies a leader's world rotation after every frame.
class FollowRotation : public engine::Component {
  VORLANE_COMPONENT(FollowRotation)

 public:
  void Read(engine::Fields& f) override;
  void LateUpdate() override;

  engine::Ref<engine::Transform> leader;
};

}  // namespace vorlane
