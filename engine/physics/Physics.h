/*
 * Declares the static calls through which game code reaches the running World's physics. Casts and
 * CheckSphere default to DefaultRaycastLayers but the two overlap lists to AllLayers, so they can
 * disagree about the same spot unless a mask is passed. Triggers follow the world's own setting by
 * default.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The physics queries of the running World (World::Current()), for game code. Each forwards
// to that World's PhysicsWorld; without a World they find nothing.
class Physics {
 public:
  static constexpr std::uint32_t AllLayers = PhysicsWorld::ALL_LAYERS;
  static constexpr std::uint32_t DefaultRaycastLayers = PhysicsWorld::DEFAULT_RAYCAST_LAYERS;
  // The longest reach: the queries cut any greater distance down to it.
  static constexpr float Infinity = PhysicsWorld::MAX_QUERY_DISTANCE;
  using Q = QueryTriggerInteraction;

  // The direction need not be of unit length, as maxDistance is measured in world units. A zero
  // direction or a negative distance finds nothing.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                      std::uint32_t layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                      std::uint32_t layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  // One entry for each collider, at its nearest hit, sorted by distance.
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                            float maxDistance = Infinity,
                                            std::uint32_t layerMask = DefaultRaycastLayers,
                                            Q q = Q::UseGlobal);
  // Takes two points, not a direction; equal points find nothing.
  static bool Linecast(Vec3 start, Vec3 end, std::uint32_t layerMask = DefaultRaycastLayers,
                       Q q = Q::UseGlobal);
  static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit,
                       std::uint32_t layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  // The radius must be above zero. Convex colliders the sphere already overlaps at its start are
  // not reported; OverlapSphere finds those.
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = Infinity,
                         std::uint32_t layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance = Infinity,
                                               std::uint32_t layerMask = DefaultRaycastLayers,
                                               Q q = Q::UseGlobal);
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                              std::uint32_t layerMask = AllLayers,
                                              Q q = Q::UseGlobal);
  // Takes half the edge lengths, so a box 2 wide needs 1; their signs are ignored.
  static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents,
                                           Quat orientation = kIdentity,
                                           std::uint32_t layerMask = AllLayers, Q q = Q::UseGlobal);
  static bool CheckSphere(Vec3 center, float radius, std::uint32_t layerMask = DefaultRaycastLayers,
                          Q q = Q::UseGlobal);
  static Vec3 ClosestPoint(Vec3 point, const Collider& collider);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static void SyncTransforms();

 private:
  static PhysicsWorld* Current();
};

}  // namespace engine
