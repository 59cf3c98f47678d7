#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace vorlane {

// Something in the world that a movement sets off with a direction. When created it takes
// its transform and runs its kind's set-up (Init); the base does nothing either way.
class TriggeredObject : public engine::Component {
 public:
  void Awake() override;
  virtual void Init() {}
  virtual void OnTriggered(engine::Vec3 /*direction*/) {}

  engine::Transform* xform() const { return _xform; }

 protected:
  engine::Transform* _xform = nullptr;
};

}  // namespace vorlane
