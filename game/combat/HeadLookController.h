#pragma once

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace vorlane {

// A chain of bones that bends toward the look target, each bone taking a share.
struct BendingSegment {
  engine::Ref<engine::Transform> firstTransform;
  engine::Ref<engine::Transform> lastTransform;
  float thresholdAngleDifference = 0.0f;
  float bendingMultiplier = 0.6f;
  float maxAngleDifference = 30.0f;
  float maxBendingAngle = 80.0f;
  float responsiveness = 5.0f;
  float angleH = 0.0f;
  float angleV = 0.0f;
  engine::Vec3 dirUp{0.0f, 1.0f, 0.0f};
  engine::Vec3 referenceLookDir{0.0f, 0.0f, 1.0f};
  engine::Vec3 referenceUpDir{0.0f, 1.0f, 0.0f};
  int chainLength = 0;
  std::vector<engine::Quat> origRotations;

  void Read(engine::Fields& f);
};

// A joint that keeps (a share of) the direction it had before the look-at bent the chain.
struct NonAffectedJoints {
  engine::Ref<engine::Transform> joint;
  float effect = 0.0f;

  void Read(engine::Fields& f);
};

// Turns a character's head (and the chains above it) toward a world point after every frame
// update, on top of the animated pose, easing in at each chain's responsiveness.
class HeadLookController : public engine::Component {
  VORLANE_COMPONENT(HeadLookController)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  void SetTarget(engine::Vec3 newTarget) { target = newTarget; }
  void ResetTarget() { target = defaultTarget_; }

  engine::Ref<engine::Transform> rootNode;
  std::vector<BendingSegment> segments;
  std::vector<NonAffectedJoints> nonAffectedJoints;
  engine::Vec3 headLookVector{0.0f, 0.0f, 1.0f};
  engine::Vec3 headUpVector{0.0f, 1.0f, 0.0f};
  engine::Vec3 target{0.0f};
  float effect = 1.0f;
  bool overrideAnimation = false;
  bool disabled = false;

 private:
  void Bend(BendingSegment& s, float dt);

  engine::Vec3 defaultTarget_{0.0f};
  std::vector<engine::Vec3> jointDirections_;
};

}  // namespace vorlane
