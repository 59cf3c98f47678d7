#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/physics/KeptRaycast.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Fields;
class Transform;
}  // namespace engine

namespace vorlane {

// The camera rig's probe points: rays from the player toward each of them find what stands
// between the player and the camera (walls, roofs).
struct ColliderGroup {
  // Carries the probe points; turned with the rig's resting angles and placed at the camera.
  engine::Ref<engine::Transform> parent;
  std::vector<engine::Ref<engine::Transform>> colliders;
  float castDistance = 6.0f;
  bool hit = false;
  engine::Ref<engine::Collider> hitCollider;

  void Read(engine::Fields& f);
  // One ray from `to` toward each probe point; true when any hit. hitCollider is the collider
  // the last hitting ray struck.
  bool CastTo(engine::Vec3 to, std::uint32_t mask);

 private:
  // The rays of each mask asked for (the rig asks for walls and for roofs), kept while the
  // player and the probes stand still and nothing moves across them.
  struct MaskRays {
    std::uint32_t mask = 0;
    std::vector<engine::KeptRaycast> rays;
  };
  std::vector<MaskRays> kept_;
};

}  // namespace vorlane
