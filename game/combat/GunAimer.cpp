/*
 * Swings a gun around a pivot so that the line from pivot to gun points at a target, and keeps the
 * node shared by aim markers. Start picks the pivot, InitGun supplies the gun and unlocks the
 * pass, and OnAnimatorIKCustom then moves the gun by the share in adjustment. AimTarget measures
 * from the one player node that its instances share.
 */
#include "game/combat/GunAimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GunAimer)
VORLANE_REGISTER_COMPONENT(AimTarget)

namespace {

// The aim follows its target at this rate (per second of frame time).
constexpr float AIM_RATE = 15.0f;

// The player's node for every marker, held weakly so a despawned player is no dangling node.
engine::Ref<engine::Transform>& SharedPlayer() {
  // Made on first use and kept for the whole run, so it outlives the markers that use it.
  static engine::Ref<engine::Transform> player;
  return player;
}

}  // namespace

void GunAimer::Read(engine::Fields& f) {
  ExecutionOrderBehaviour::Read(f);
  f.field("armControlled", armControlled)
      .ref("upperBodyNode", upperBodyNode)
      .ref("handNode", handNode)
      .ref("gunNode", gunNode)
      .field("calibration", calibration)
      .field("DEBUG", DEBUG);
}

// Chooses the pivot by mode. The priority decides the order against ArmIK, so a mismatch is
// logged, though the aimer still runs.
void GunAimer::Start() {
  if (!enabled()) return;
  if (armControlled) {
    pivot_ = handNode;
    if (priority != 2)
      world().log().Warning(
          "[Warning] : GunAimer should be priority (2) and ArmIK should be priority (1). ");
  } else {
    pivot_ = upperBodyNode;
    if (priority != 1)
      world().log().Warning(
          "[Warning] : GunAimer should be priority (1) and ArmIK should be priority (2). ");
  }
  gun_ = gunNode;
}

// The object passed in is used only when the arms carry the gun; otherwise the configured gunNode
// is aimed. Also resets the blend to full.
void GunAimer::InitGun(engine::GameObject* gunObject) {
  if (!enabled()) return;
  initialised_ = true;
  gun_ = armControlled ? (gunObject ? &gunObject->transform() : nullptr) : gunNode.Get();
  adjustment = 1.0f;
}

// DEBUG keeps the aimer from being marked disabled. In upper-body mode, switching off hands the
// gun back to the hand node.
void GunAimer::Enable(bool enable) {
  if (!enabled()) return;
  disabled = !enable && !DEBUG;
  if (disabled && !armControlled && gun_ && handNode) gun_->SetParent(handNode.Get(), true);
}

void GunAimer::SetAimAdjustment(float adjust) {
  if (!enabled() || DEBUG) return;
  adjustment = adjust;
}

float GunAimer::HorizontalAngle(engine::Vec3 direction) {
  return std::atan2(direction.x, direction.z) * engine::mathf::RAD_2_DEG;
}

// The aim is worked out in the character's space and applied in world space; p0 and r0 keep the
// incoming pose for the final blends.
void GunAimer::OnAnimatorIKCustom(int /*layerIndex*/) {
  if (!initialised_ || !(adjustment > 0.0f)) return;
  engine::Transform* gun = gun_.Get();
  engine::Transform* pivot = pivot_.Get();
  const engine::Transform* target = aimTarget.Get();
  if (!gun || !pivot || !target) return;
  const engine::Vec3 p0 = gun->position();
  const engine::Quat r0 = gun->rotation();
  const engine::Vec3 c = pivot->position();
  const engine::Quat s = transform().rotation();
  const engine::Quat sInv = engine::Inverse(s);
  // A 0.02 s step closes 0.3 of the gap; steps above about 0.067 s are capped at 1, so the aim
  // cannot overshoot.
  const float k = std::min(world().time().deltaTime() * AIM_RATE, 1.0f);
  // Smoothed in the character's space, so a turn of the body carries the aim with it at once
  // instead of making it lag.
  aimDirection_ = engine::Slerp(aimDirection_, sInv * (target->position() - c), k);
  const engine::Quat r = engine::FromToRotation(sInv * (p0 - c), aimDirection_);
  // Rewrites the local turn r as a world turn: into character space, turn, and back out.
  const engine::Quat turn = s * r * sInv;
  // Orbits the gun about the pivot. A gun 1 ahead on z, turned 90 degrees about y, would reach x =
  // 1; at adjustment 0.5 it stops halfway, at (0.5, 0, 0.5).
  gun->SetPosition(engine::Lerp(p0, c + turn * (p0 - c), adjustment));
  gun->SetRotation(turn * r0);
  // Added before the blend below, so calibration fades with adjustment too.
  gun->SetLocalEulerAngles(gun->localEulerAngles() + calibration);
  gun->SetRotation(engine::Slerp(r0, gun->rotation(), adjustment));
  world().log().Info("$N  AIMING GUN  !!! ");
}

void AimTarget::Read(engine::Fields& f) {
  f.ref("targetTransform", targetTransform);
}

void AimTarget::Start() {
  // The first marker to start fills the shared node; later ones look it up again only if it has
  // become empty.
  if (!SharedPlayer()) SharedPlayer() = PlayerManager::playerTransform();
}

engine::Transform* AimTarget::player() {
  return SharedPlayer().Get();
}

// A marker without a target node stands for its own position.
engine::Vec3 AimTarget::target() const {
  const engine::Transform* t = targetTransform.Get();
  return t ? t->position() : transform().position();
}

// Without a player the vector is measured from the world origin.
engine::Vec3 AimTarget::targetVector() const {
  const engine::Transform* p = player();
  return target() - (p ? p->position() : engine::Vec3(0.0f));
}

float AimTarget::distToTarget() const {
  return engine::Magnitude(targetVector());
}

}  // namespace vorlane
