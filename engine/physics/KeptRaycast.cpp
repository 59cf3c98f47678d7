/*
 * Answers a repeated ray from its last result when nothing that could alter it has changed.
 * Raycast compares the arguments and the world's trigger setting with the stored ones, then
 * Unchanged tests the boxes noted since serial_ against the ray. If either check fails, it casts
 * again and stores the new ray and answer together.
 */
#include "engine/physics/KeptRaycast.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/base/Vector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Whether the segment from `o` along the unit `d` for `len` may touch the box. Padded well
// beyond rounding: a false yes only costs a cast.
bool SegmentMayMeet(const PhysicsWorld::ChangedBox& box, Vec3 o, Vec3 d, float len) {
  constexpr float kPad = 0.05f;
  float t0 = -kPad, t1 = len + kPad;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = box.lo[axis] - kPad, hi = box.hi[axis] + kPad;
    // Nearly parallel to this pair of faces: dividing by so small a component is useless, so only
    // the start is tested.
    if (std::fabs(d[axis]) < 1e-6f) {
      if (o[axis] < lo || o[axis] > hi) return false;
      continue;
    }
    // Distances along the ray to the two faces. With lo 2, hi 4, o 0 and d -1 they are -2 and -4,
    // so the swap is needed before they narrow the range.
    float a = (lo - o[axis]) / d[axis], b = (hi - o[axis]) / d[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (!(t0 <= t1 + kPad)) return false;  // NaN counts as a meeting
  }
  return true;
}

}  // namespace

bool KeptRaycast::Unchanged(PhysicsWorld& physics) const {
  std::span<const PhysicsWorld::ChangedBox> changes;
  // With no list of changes to test, the kept answer can't be vouched for.
  if (!physics.ChangesSince(serial_, changes)) return false;
  if (changes.empty()) return true;
  const Vec3 dir = Normalize(direction_);
  const float len = std::min(maxDistance_, PhysicsWorld::MAX_QUERY_DISTANCE);
  if (!std::isfinite(len) || !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z))
    return false;
  const Vec3 end = origin_ + dir * len;
  const Vec3 lo = glm::min(origin_, end), hi = glm::max(origin_, end);
  // Cheapest test first: layers, then the ray's bounding box, then the segment itself.
  for (const auto& box : changes)
    if ((box.layers & layerMask_) != 0 && PhysicsWorld::Meets(box, lo, hi) &&
        SegmentMayMeet(box, origin_, dir, len))
      return false;
  return true;
}

bool KeptRaycast::Raycast(PhysicsWorld& physics, Vec3 origin, Vec3 direction, RaycastHit* hit,
                          float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction q) {
  // Part of the comparison because a UseGlobal query can change its answer when this setting
  // flips, with the same arguments.
  const bool triggers = physics.settings().queriesHitTriggers;
  reused_ = valid_ && world_ == &physics && origin == origin_ && direction == direction_ &&
            maxDistance == maxDistance_ && layerMask == layerMask_ && q == q_ &&
            triggers == globalTriggers_ && Unchanged(physics);
  if (!reused_) {
    info_ = RaycastHit{};
    hit_ = physics.Raycast(origin, direction, &info_, maxDistance, layerMask, q);
    world_ = &physics;
    origin_ = origin;
    direction_ = direction;
    maxDistance_ = maxDistance;
    layerMask_ = layerMask;
    q_ = q;
    globalTriggers_ = triggers;
    valid_ = true;
  }
  // After the cast, which takes in moved objects first; a kept answer has been checked
  // against every note up to now.
  serial_ = physics.changeSerial();
  if (hit && hit_) *hit = info_;
  return hit_;
}

bool KeptRaycast::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                          std::uint32_t layerMask, QueryTriggerInteraction q) {
  hit = RaycastHit{};
  World* running = World::Current();
  PhysicsWorld* physics = running ? &running->System<PhysicsWorld>() : nullptr;
  return physics && Raycast(*physics, origin, direction, &hit, maxDistance, layerMask, q);
}

}  // namespace engine
