// The player controller's work on the skeleton: the head's look-at weight and its fades, the
// animation pass (the arm rig aimed at the target, the hands' and the head's goals), the arm
// rig's placement for each gun, and the lower-body twist after every frame update.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

namespace {

constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};
constexpr const char* LOOK_TWEEN_GROUP = "PlayerLookAt";
constexpr float LOOK_FADE_IN_SECONDS = 0.5f;
constexpr float LOOK_FADE_OUT_SECONDS = 1.0f;
// The aim follows its target at this rate (per second of frame time).
constexpr float AIM_RATE = 15.0f;
// Below this arm weight the gun is not aimed.
constexpr float MIN_AIM_WEIGHT = 0.1f;
// The legs follow the body at most this fast (degrees per second), give up a twist wider than
// this, and take up a wanted twist at this rate.
constexpr float LOWER_BODY_TURN_RATE = 520.0f;
constexpr float LOWER_BODY_MAX_TWIST = 60.0f;
constexpr float LOWER_BODY_LERP_RATE = 10.0f;
// The aim node rests this far in front of the pivot.
constexpr engine::Vec3 AIM_NODE_REACH{0.0f, 0.0f, 0.1f};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-at

void PlayerMotion::LookAhead() {
  if (forwardTarget) headTarget_ = forwardTarget->position();
  EnableLookAt();
}

void PlayerMotion::LookAt(engine::Vec3 target) {
  headTarget_ = target;
  EnableLookAt();
}

void PlayerMotion::EnableLookAt() {
  if (!headIkActive_) FadeHead(1.0f, LOOK_FADE_IN_SECONDS);
  headIkActive_ = true;
}

void PlayerMotion::DisableLookAt() {
  world().log().Info("Disable LookAt");
  if (headIkActive_) FadeHead(0.0f, LOOK_FADE_OUT_SECONDS);
  headIkActive_ = false;
}

void PlayerMotion::FadeHead(float to, float seconds) {
  // A fade still running would write its end over this one's (a fade-out outlasting a quick
  // fade-in would leave the head dead while the look-at reads on).
  if (headTween_) headTween_->Kill();
  headTween_ = world()
                   .System<engine::Tweens>()
                   .Group(LOOK_TWEEN_GROUP)
                   .Float(headIkWeight, to, seconds,
                          [this](const float& w) { headIkWeight = w; }, this);
  headTween_->SetTimeBase(engine::TimeBase::Unscaled);
}

// ---------------------------------------------------------------------------------------------
// The animation pass

void PlayerMotion::OnAnimatorIK(int /*layer*/) {
  if (idling_) return;
  if (!dead_ && !ikDeactivate && iKWeight >= MIN_AIM_WEIGHT) AimGun();
  UpdateIK();
  UpdateHead();
}

void PlayerMotion::UpdateIK() {
  if (!animator_) return;
  using engine::AvatarIKGoal;
  if (const engine::Transform* l = lHandTarget_.Get()) {
    animator_->SetIKPosition(AvatarIKGoal::LeftHand, l->position());
    animator_->SetIKRotation(AvatarIKGoal::LeftHand, l->rotation());
  }
  if (const engine::Transform* r = rHandTarget_.Get()) {
    animator_->SetIKPosition(AvatarIKGoal::RightHand, r->position());
    animator_->SetIKRotation(AvatarIKGoal::RightHand, r->rotation());
  }
  const float w = (dead_ || reloading || ikDeactivate || idling_) ? 0.0f : iKWeight;
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    animator_->SetIKPositionWeight(g, w);
    animator_->SetIKRotationWeight(g, w);
  }
}

void PlayerMotion::UpdateHead() {
  if (!animator_) return;
  animator_->SetLookAtPosition(headTarget_);
  animator_->SetLookAtWeight(headIkWeight);
}

void PlayerMotion::AimGun() {
  if (!aiming_) return;
  // Only once a frame, however many layers ask: each call smooths the aim again.
  const int frame = world().time().frameCount();
  if (frame == aimedFrame_) return;
  aimedFrame_ = frame;
  engine::Transform* node = weaponIKTransform.Get();
  engine::Transform* pivot = iKPivotTransform.Get();
  if (!node || !pivot) return;
  const float s = std::min(world().time().deltaTime() * AIM_RATE, 1.0f);
  // The calibration is an offset from the aimed pose, not a turn added every frame: take the
  // last frame's off before aiming on.
  node->SetLocalRotation(node->localRotation() * engine::Inverse(appliedCalibration_));
  appliedCalibration_ = engine::kIdentity;
  const engine::Vec3 p0 = node->position();
  const engine::Quat r0 = node->rotation();
  const engine::Vec3 c = pivot->position();
  const engine::Transform& self = transform();
  const engine::Quat qInv = engine::Inverse(self.rotation());
  const engine::Vec3 a = qInv * (p0 - c);

  UpdateAimPoint();
  aimDirection_ = engine::Slerp(aimDirection_, qInv * targetDirection_, s);
  const engine::Quat r = engine::FromToRotation(a, aimDirection_);
  RotateTransformAroundPointInOtherTransformSpace(*node, r, c, self);

  node->SetPosition(p0 + (node->position() - p0) * s);
  node->SetRotation(engine::Slerp(r0, node->rotation(), s));
  appliedCalibration_ = engine::Euler(aimCalibration);
  node->SetLocalRotation(node->localRotation() * appliedCalibration_);
}

float PlayerMotion::HorizontalAngle(engine::Vec3 direction) {
  return std::atan2(direction.x, direction.z) * engine::mathf::RAD_2_DEG;
}

void PlayerMotion::RotateTransformAroundPointInOtherTransformSpace(engine::Transform& toRotate,
                                                                   engine::Quat rotation,
                                                                   engine::Vec3 pivot,
                                                                   const engine::Transform& space) {
  const engine::Quat s = space.rotation();
  const engine::Quat r = s * rotation * engine::Inverse(s);
  toRotate.SetPosition(pivot + r * (toRotate.position() - pivot));
  toRotate.SetRotation(r * toRotate.rotation());
}

void PlayerMotion::SetIKTargets(engine::Transform* lHand, engine::Transform* rHand) {
  lHandTarget_ = lHand;
  rHandTarget_ = rHand;
}

// ---------------------------------------------------------------------------------------------
// The arm rig

void PlayerMotion::RecenterIKNode() {
  engine::Transform* node = weaponIKTransform.Get();
  if (!node) return;
  node->SetLocalPosition(defaultIKPosition_);
  node->SetLocalRotation(engine::kIdentity);
  appliedCalibration_ = engine::kIdentity;
}

void PlayerMotion::DelayIKPosition() {
  engine::Transform* pivot = iKPivotTransform.Get();
  engine::Transform* node = weaponIKTransform.Get();
  engine::Transform* space = aimSpaceTransform.Get();
  engine::Transform* chestBone = upperBodyBone.Get();
  if (!pivot || !node || !space || !chestBone) return;
  engine::Transform& self = transform();
  const engine::Vec3 h = self.InverseTransformPoint(chestBone->position());
  pivot->SetParent(&self, true);
  node->SetParent(&self, true);
  pivot->SetLocalPosition(engine::Vec3(armRigOffset.x, armRigOffset.y + h.y, armRigOffset.z));
  space->SetLocalPosition(h);
  pivot->SetParent(space, true);
  node->SetParent(space, true);
  defaultIKPosition_ = pivot->localPosition() + AIM_NODE_REACH;
  RecenterIKNode();
  engine::Log& log = world().log();
  const engine::Vec3 pl = pivot->localPosition();
  const engine::Vec3 nl = node->localPosition();
  const std::string parent = pivot->parent() ? pivot->parent()->gameObject().name() : "";
  log.Infof("$N (PRE_POSITION) iKPivotTransform.parent: {}  ..iKPivotTransform.localPosition: "
            "({:.2f}, {:.2f}, {:.2f})",
            parent, pl.x, pl.y, pl.z);
  log.Infof("$N  iKPivotTransform.parent: {}  ..iKPivotTransform.localPosition: "
            "({:.2f}, {:.2f}, {:.2f})",
            parent, pl.x, pl.y, pl.z);
  log.Infof("$N  weaponIKTransform.localPosition: ({:.2f}, {:.2f}, {:.2f})", nl.x, nl.y, nl.z);
}

// ---------------------------------------------------------------------------------------------
// The lower body, after every frame update

void PlayerMotion::RotateBody() {
  if (swinging_) return;
  const float dt = Manager::deltaTime();
  const engine::Vec3 forward = transform().forward();
  if (allowInput && (isMovementInput_ || turnLowerBody_)) {
    // The legs turn toward the walk: the signed angle from the body's facing to the walking
    // direction, folded into the front half (a backward walk keeps the legs walking back) and
    // held within the widest twist the legs take.
    float delta = engine::mathf::DeltaAngle(HorizontalAngle(forward), HorizontalAngle(moveDir_));
    if (delta > 90.0f) delta -= 180.0f;
    else if (delta < -90.0f) delta += 180.0f;
    delta = std::clamp(delta, -LOWER_BODY_MAX_TWIST, LOWER_BODY_MAX_TWIST);
    lowerBodyDeltaAngle_ = engine::mathf::LerpAngle(lowerBodyDeltaAngle_, delta,
                                                    std::clamp(dt * LOWER_BODY_LERP_RATE, 0.0f, 1.0f));
    lowerBodyForwardTarget_ = forward;
    lowerBodyForward_ = engine::AngleAxis(lowerBodyDeltaAngle_, UP) * forward;
  } else {
    lowerBodyForward_ = engine::RotateTowards(lowerBodyForward_, lowerBodyForwardTarget_,
                                              LOWER_BODY_TURN_RATE * engine::mathf::DEG_2_RAD * dt,
                                              0.0f);
    lowerBodyDeltaAngle_ = engine::mathf::DeltaAngle(HorizontalAngle(forward),
                                                     HorizontalAngle(lowerBodyForward_));
    if (!allowInput || dead_ || std::abs(lowerBodyDeltaAngle_) > LOWER_BODY_MAX_TWIST)
      lowerBodyForwardTarget_ = forward;
  }
  const engine::Quat twist = engine::AngleAxis(lowerBodyDeltaAngle_, UP);
  if (rootBone) rootBone->SetRotation(twist * rootBone->rotation());
  if (upperBodyBone) upperBodyBone->SetRotation(engine::Inverse(twist) * upperBodyBone->rotation());
}

}  // namespace vorlane
