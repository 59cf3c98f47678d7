#pragma once

#include <cstdint>

#include "engine/base/Vec.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsWorld;

// One ray cast again and again (a pointer under a still camera, a probe from a standing
// player): the last answer is given again while the ray, its reach, layers and trigger
// choice are the same and the physics world noted no change along the ray since.
class KeptRaycast {
 public:
  // As PhysicsWorld::Raycast (hit may be null).
  bool Raycast(PhysicsWorld& physics, Vec3 origin, Vec3 direction, RaycastHit* hit,
               float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction q);
  // The same against the running World's physics (as Physics::Raycast); nothing without one.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask, QueryTriggerInteraction q);
  // Whether the last call gave the kept answer without casting.
  bool reused() const { return reused_; }
  void Forget() { valid_ = false; }

 private:
  bool Unchanged(PhysicsWorld& physics) const;

  PhysicsWorld* world_ = nullptr;
  std::uint64_t serial_ = 0;
  Vec3 origin_{0.0f}, direction_{0.0f};
  float maxDistance_ = 0.0f;
  std::uint32_t layerMask_ = 0;
  QueryTriggerInteraction q_ = QueryTriggerInteraction::UseGlobal;
  bool globalTriggers_ = false;
  bool valid_ = false;
  bool reused_ = false;
  bool hit_ = false;
  RaycastHit info_;
};

}  // namespace engine
