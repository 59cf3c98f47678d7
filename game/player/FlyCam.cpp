/*
 * Moves a camera along shared waypoints and, separately, an animated object along world z.
 * WaypointCam fills one static list in Awake, and FlyCam reads it every Update, so a camera simply
 * waits while the list is empty.
 */
#include "game/player/FlyCam.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(WaypointCam)
VORLANE_REGISTER_COMPONENT(FlyCam)
VORLANE_REGISTER_COMPONENT(RootMotionModify)

std::vector<engine::Ref<engine::Transform>>& WaypointCam::waypoints() {
  static std::vector<engine::Ref<engine::Transform>> list;
  return list;
}

void WaypointCam::Awake() {
  auto& list = waypoints();
  list.clear();
  list.emplace_back(&transform());
  // Children switched off at this moment stay out of the list, even if they are activated later.
  for (engine::Transform* child : transform().children())
    if (child->gameObject().activeSelf()) list.emplace_back(child);
}

void WaypointCam::OnDestroy() {
  // A list left behind by a destroyed holder would point a later camera at nothing.
  auto& list = waypoints();
  // Entry 0 is the holder's own transform, so it tells whose list this is: a newer holder's list
  // is left alone.
  if (!list.empty() && list.front().Get() == &transform()) list.clear();
}

void FlyCam::Read(engine::Fields& f) {
  f.field("rotateSpeed", rotateSpeed).field("moveSpeed", moveSpeed).field("magnitudeMax", magnitudeMax);
}

void FlyCam::Update() {
  const auto& list = WaypointCam::waypoints();
  if (list.empty()) return;
  // The list can be refilled with fewer entries, so a stale index restarts the loop at 0.
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(list.size())) currentWaypoint = 0;
  const engine::Transform* target = list[currentWaypoint].Get();
  const int count = static_cast<int>(list.size());
  // A destroyed waypoint is skipped at the cost of one frame without movement.
  if (!target) {
    currentWaypoint = (currentWaypoint + 1) % count;
    return;
  }
  const float dt = world().time().deltaTime();
  engine::Transform& self = transform();
  // Measured before the turn and the move, so arrival is judged by where the camera stood when the
  // frame began.
  const engine::Vec3 local = self.InverseTransformPoint(target->position());
  const engine::Vec3 toTarget = target->position() - self.position();
  self.SetRotation(engine::Slerp(self.rotation(), engine::LookRotation(toTarget), dt * rotateSpeed));
  self.SetPosition(self.position() + self.forward() * (moveSpeed * dt));
  // The remainder closes the loop: with 3 waypoints, index 2 is followed by 0.
  if (engine::Magnitude(local) < magnitudeMax) currentWaypoint = (currentWaypoint + 1) % count;
}

void RootMotionModify::Read(engine::Fields& f) { f.field("movementModifier", movementModifier); }

void RootMotionModify::Start() { animator_.Reset(GetComponent<engine::Animator>()); }

void RootMotionModify::OnAnimatorMove() {
  if (!animator_) return;
  const float dz = animator_->GetFloat("Runspeed") * movementModifier * world().time().deltaTime();
  transform().SetPosition(transform().position() + engine::Vec3(0.0f, 0.0f, dz));
}

}  // namespace vorlane
