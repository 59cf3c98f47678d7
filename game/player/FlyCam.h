#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Transform;
}

namespace vorlane {

// Holds the shared waypoint list: its own transform and those of its active children, taken
// when it is created.
class WaypointCam : public engine::Component {
  VORLANE_COMPONENT(WaypointCam)

 public:
  void Awake() override;
  void OnDestroy() override;

  static std::vector<engine::Ref<engine::Transform>>& waypoints();
};

// A camera that flies a loop of waypoints: turns toward the current one and moves along its
// own forward, moving on once it is within magnitudeMax of it.
class FlyCam : public engine::Component {
  VORLANE_COMPONENT(FlyCam)

 public:
  void Read(engine::Fields& f) override;
  void Update() override;

  int currentWaypoint = 0;
  float rotateSpeed = 1.0f;
  float moveSpeed = 10.0f;
  float magnitudeMax = 10.0f;
};

// Moves an animated object along world z by the animator's "Runspeed"; the clip's own root
// motion is not applied.
class RootMotionModify : public engine::Component {
  VORLANE_COMPONENT(RootMotionModify)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void OnAnimatorMove() override;

  float movementModifier = 1.0f;

 private:
  engine::Ref<engine::Animator> animator_;
};

}  // namespace vorlane
