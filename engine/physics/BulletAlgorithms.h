#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

// The engine's own answers to questions Bullet also answers, on Bullet's types alone, so the
// physics world and its benchmark's raw side use the same ones.
namespace engine {

// Manifold points closer than this count as touching; trigger points must overlap.
inline constexpr float CONTACT_DISTANCE = 0.01f;
inline constexpr float TRIGGER_DISTANCE = 0.0f;

// Bullet's ray test (broadphase walk, filters and callback as btCollisionWorld::rayTest; the
// walk leaves out what lies beyond the nearest hit so far), with
// boxes, spheres and capsules, alone or as a compound's children, met in closed form on their
// true surface rather than by Bullet's iterative convex cast; other shapes go to Bullet.
void RayTest(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

// Whether a box (a trigger) and another convex shape overlap, without contact points. The
// other's world box decides most cases at once (wholly inside, or beyond a face); otherwise
// spheres and capsules in closed form, other shapes by GJK without penetration depth.
bool BoxTouches(const btBoxShape& box, const btTransform& tb, const btConvexShape& other,
                const btTransform& to);

}  // namespace engine
