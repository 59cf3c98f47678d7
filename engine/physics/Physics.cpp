/*
 * Forwards static physics calls to the running World's PhysicsWorld, fetched anew through
 * Current() on each call so that no pointer outlives a change of World. Without a World, queries
 * report a miss or an empty list, gravity reads as zero and the setters do nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {

PhysicsWorld* Physics::Current() {
  World* w = World::Current();
  return w ? &w->System<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                      Q q) {
  PhysicsWorld* p = Current();
  // The null hit asks for the yes or no alone.
  return p && p->Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, Q q) {
  // Cleared first, so that a miss or a lack of World can't leave an older hit for the caller to
  // read.
  hit = RaycastHit{};
  PhysicsWorld* p = Current();
  return p && p->Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, Q q) {
  PhysicsWorld* p = Current();
  return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, q)
           : std::vector<RaycastHit>{};
}

bool Physics::Linecast(Vec3 start, Vec3 end, std::uint32_t layerMask, Q q) {
  PhysicsWorld* p = Current();
  return p && p->Linecast(start, end, nullptr, layerMask, q);
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, std::uint32_t layerMask, Q q) {
  // PhysicsWorld::Linecast leaves the hit untouched on a miss and when both ends coincide, so it
  // is reset here.
  hit = RaycastHit{};
  PhysicsWorld* p = Current();
  return p && p->Linecast(start, end, &hit, layerMask, q);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, Q q) {
  hit = RaycastHit{};
  PhysicsWorld* p = Current();
  // Costs as much as SphereCastAll, which the PhysicsWorld runs to pick the nearest hit.
  return p && p->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance, std::uint32_t layerMask, Q q) {
  PhysicsWorld* p = Current();
  return p ? p->SphereCastAll(origin, radius, direction, maxDistance, layerMask, q)
           : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                              Q q) {
  PhysicsWorld* p = Current();
  // The list holds plain pointers, so don't keep them beyond the colliders' lifetime.
  return p ? p->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                           std::uint32_t layerMask, Q q) {
  PhysicsWorld* p = Current();
  return p ? p->OverlapBox(center, halfExtents, orientation, layerMask, q)
           : std::vector<Collider*>{};
}

bool Physics::CheckSphere(Vec3 center, float radius, std::uint32_t layerMask, Q q) {
  PhysicsWorld* p = Current();
  return p && p->CheckSphere(center, radius, layerMask, q);
}

Vec3 Physics::ClosestPoint(Vec3 point, const Collider& collider) {
  // Needs no World: the collider answers from its own transform, even while it is out of the
  // physics world.
  return collider.ClosestPoint(point);
}

Vec3 Physics::gravity() {
  PhysicsWorld* p = Current();
  return p ? p->gravity() : Vec3(0.0f);
}

void Physics::SetGravity(Vec3 g) {
  // Without a World the value is dropped, not kept for a later one.
  if (PhysicsWorld* p = Current()) p->SetGravity(g);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* p = Current();
  return p ? p->settings().GetIgnoreLayerCollision(a, b) : false;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* p = Current()) p->IgnoreLayerCollision(a, b, ignore);
}

void Physics::SyncTransforms() {
  // The ray, sweep and overlap queries already call SyncIfDirty themselves, so they don't need
  // this first.
  if (PhysicsWorld* p = Current()) p->SyncTransforms();
}

}  // namespace engine
