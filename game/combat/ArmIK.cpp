/*
 * Bends each arm so that its wrist meets the gun, then tilts the gun's pitch toward the aim
 * target. Awake samples the aim clips once and stores each wrist's place in the gun's space;
 * OnAnimatorIKCustom multiplies those matrices by the gun's present pose to get wrist goals.
 * IK1JointAnalytic turns the shoulder and elbow to reach a goal, and the result is blended over
 * the animated pose by an eased request. Nothing moves until ActivateIK(true) and a request from
 * SetIKAdjustment have both arrived.
 */
#include "game/combat/ArmIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ArmIK)

namespace {

constexpr const char* POSE_TABLE = "legacy";
// Below this request the arm IK does nothing.
constexpr float MIN_ADJUSTMENT = 0.001f;

// One NaN or infinite part is enough to reject a rotation, so a degenerate solve is not written
// into the skeleton.
bool Finite(engine::Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Degrees above the horizon, from -90 to 90, with heading ignored: (0, 1, 1) gives 45.
float Elevation(engine::Vec3 v) {
  return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * engine::mathf::RAD_2_DEG;
}

// The mat3 cast drops the translation. quat_cast expects perpendicular unit axes, and normalizing
// the result corrects its length but not a skew from uneven scale.
engine::Quat RotationOf(const engine::Mat4& m) {
  return engine::Normalize(glm::quat_cast(glm::mat3(m)));
}

}  // namespace

// Only the bones come from data; ArmIK::Awake works out the two matrices.
void AimArm::Read(engine::Fields& f) {
  f.ref("shoulder", shoulder).ref("elbow", elbow).ref("wrist", wrist);
}

// ---------------------------------------------------------------------------------------------
// The two-bone solve

engine::Vec3 IK1JointAnalytic::FindKnee(engine::Vec3 start, engine::Vec3 goal, float upper,
                                        float lower, engine::Vec3 bendDir) {
  // Law of cosines: a is how far along the reach the joint lies, off how far it stands out
  // sideways. With upper 3, lower 4 and a goal 5 away, a = (25 + 9 - 16) / 10 = 1.8 and off =
  // sqrt(9 - 3.24) = 2.4.
  engine::Vec3 toGoal = goal - start;
  float d = engine::Magnitude(toGoal);
  const engine::Vec3 along = d > 0.0f ? toGoal / d : engine::Vec3(0.0f, 0.0f, 1.0f);
  // Keeps the triangle from going flat. For lengths 3 and 4 the distance stays within 1.001 to
  // 6.993, so a goal 10 away gives an almost straight arm pointing at it.
  d = std::clamp(d, 1.001f * std::abs(upper - lower), 0.999f * (upper + lower));
  const float a = (d * d + upper * upper - lower * lower) / (2.0f * d);
  const float off = std::sqrt(std::max(0.0f, upper * upper - a * a));
  // Only the part of bendDir across the reach counts. If none is left, side is zero and the joint
  // stays on the line to the goal.
  engine::Vec3 side = bendDir - engine::Project(bendDir, along);
  side = engine::SqrMagnitude(side) > 0.0f ? engine::Normalize(side) : engine::Vec3(0.0f);
  return start + along * a + side * off;
}

// Takes exactly three bones, root first. The upper bone turns first to put the middle joint in
// place, then the middle bone turns to point the end at the target; the end bone's own rotation is
// left to the caller.
bool IK1JointAnalytic::Solve(engine::Transform* const* bones, int count, engine::Vec3 target) {
  if (count != 3 || !bones[0] || !bones[1] || !bones[2]) return false;
  engine::Transform& hip = *bones[0];
  engine::Transform& knee = *bones[1];
  engine::Transform& ankle = *bones[2];
  const engine::Vec3 pHip = hip.position();
  const engine::Vec3 pKnee = knee.position();
  const engine::Vec3 pAnkle = ankle.position();
  const float thigh = engine::Distance(pHip, pKnee);
  const float shin = engine::Distance(pKnee, pAnkle);
  // The side the joint bends to now: perpendicular to the chain's plane normal and the reach.
  const engine::Vec3 normal = engine::Cross(pKnee - pHip, pAnkle - pKnee);
  // With the hip at the origin, knee (1, 1, 0) and ankle (2, 0, 0), normal is (0, 0, -2); a target
  // at (2, 0, 0) then gives (0, 4, 0), the side the knee is on.
  const engine::Vec3 kneeDir = engine::Cross(target - pHip, normal);
  const engine::Vec3 newKnee = FindKnee(pHip, target, thigh, shin, kneeDir);
  const engine::Quat hipRot = engine::FromToRotation(pKnee - pHip, newKnee - pHip);
  bool ok = true;
  if (!Finite(hipRot) || thigh <= 0.0f || shin <= 0.0f) {
    ok = false;
    if (log_)
      log_->Warningf("hipRot=({:.3f}, {:.3f}, {:.3f}, {:.3f}) pHip=({:.3f}, {:.3f}, {:.3f}) "
                     "pAnkle=({:.3f}, {:.3f}, {:.3f}) fThighLength={:.3f} fShinLength={:.3f} "
                     "vKneeDir=({:.3f}, {:.3f}, {:.3f})",
                     hipRot.w, hipRot.x, hipRot.y, hipRot.z, pHip.x, pHip.y, pHip.z, pAnkle.x,
                     pAnkle.y, pAnkle.z, thigh, shin, kneeDir.x, kneeDir.y, kneeDir.z);
  } else {
    // hipRot is a turn in world space, so it multiplies from the left.
    hip.SetRotation(hipRot * hip.rotation());
  }
  // Positions are read again because turning the hip has carried the knee and ankle along; pKnee
  // and pAnkle are out of date here.
  const engine::Quat kneeRot =
      engine::FromToRotation(ankle.position() - knee.position(), target - knee.position());
  if (Finite(kneeRot)) knee.SetRotation(kneeRot * knee.rotation());
  return ok;
}

// ---------------------------------------------------------------------------------------------
// The arm IK

void ArmIK::Read(engine::Fields& f) {
  ExecutionOrderBehaviour::Read(f);
  // The live state is not read from data, so a loaded arm IK starts with deactivate set and no
  // weapon type.
  f.field("poseSet", poseSet)
      .field("defaultAimPose", defaultAimPose)
      .field("rifleAimPose", rifleAimPose)
      .ref("defaultAimTransform", defaultAimTransform)
      .ref("aimWeapon", aimWeapon)
      .ref("handNode", handNode)
      .ref("targetTransform", targetTransform)
      .field("arms", arms);
}

// Applies the first clip of that name at time 0 to this object's hierarchy. An empty name or a set
// that does not load fails silently; a set without the clip logs a warning.
bool ArmIK::SamplePose(const std::string& clip) {
  if (clip.empty() || poseSet.empty()) return false;
  const auto* set = world().System<engine::AnimationSystem>().LoadClipSet(POSE_TABLE, poseSet);
  if (!set) return false;
  for (const auto& c : *set) {
    if (c && c->name == clip) {
      c->ApplyCurves(transform(), 0.0f);
      return true;
    }
  }
  world().log().Warningf("[Warning] : ArmIK on {}: no aim pose \"{}\" in \"{}\"",
                         gameObject().name(), clip, poseSet);
  return false;
}

void ArmIK::Awake() {
  twoPoses_ = !rifleAimPose.empty();
  engine::Transform* gun = aimWeapon.Get();
  // Taken before any sampling, as RevertNode and ChangeWeapon treat it as the gun's rest position.
  if (gun) defaultGunNode_ = gun->localPosition();
  // The arms as they stand, put back after sampling: preparing must leave no pose behind.
  struct Saved {
    engine::Transform* t;
    engine::Vec3 p;
    engine::Quat r;
  };
  std::vector<Saved> saved;
  for (const AimArm& a : arms)
    for (engine::Transform* t : {a.shoulder.Get(), a.elbow.Get(), a.wrist.Get()})
      if (t) saved.push_back({t, t->localPosition(), t->localRotation()});
  if (gun) saved.push_back({gun, gun->localPosition(), gun->localRotation()});
  const auto relative = [&](bool rifle) {
    // Stores the wrist in gun space, so gun matrix times m later gives the wrist's world goal
    // wherever the gun has moved. If a pose was not sampled its matrix stays identity, and the
    // goal is the gun node itself.
    for (AimArm& a : arms) {
      if (!a.wrist || !gun) continue;
      const engine::Mat4 m = gun->worldToLocalMatrix() * a.wrist->localToWorldMatrix();
      (rifle ? a.handRelativeToRifle : a.handRelativeToGun) = m;
    }
  };
  if (SamplePose(defaultAimPose)) relative(false);
  if (twoPoses_ && SamplePose(rifleAimPose)) relative(true);
  for (const Saved& s : saved) {
    s.t->SetLocalPosition(s.p);
    s.t->SetLocalRotation(s.r);
  }
  aimTarget = defaultAimTransform;
  // Registered with the order controller, then idle until something asks for it.
  ExecutionOrderBehaviour::OnEnable();
  SetEnabled(false);
}

// The arms are solved against the gun as it stands on entry; the gun is tilted only afterwards.
void ArmIK::OnAnimatorIKCustom(int /*layerIndex*/) {
  if (deactivate || adjustmentRequest_ < MIN_ADJUSTMENT) return;
  engine::Transform* gun = aimWeapon.Get();
  if (!gun) return;
  // Eases the request in and out: on the usual smoothstep curve, 0.25 becomes about 0.16 and 0.5
  // stays 0.5.
  adjustment = engine::mathf::SmoothStep(0.0f, 1.0f, adjustmentRequest_);
  const bool rifle = weaponType == GunType::Sniper || weaponType == GunType::AutoRifle ||
                     weaponType == GunType::LMG;
  // With two poses and no weapon there is no telling which pose applies, so the arms stay as
  // animated.
  if (twoPoses_ && weaponType == GunType::None) return;
  IK1JointAnalytic solver(&world().log());
  for (AimArm& a : arms) {
    engine::Transform* bones[3] = {a.shoulder.Get(), a.elbow.Get(), a.wrist.Get()};
    if (!bones[0] || !bones[1] || !bones[2]) continue;
    // The animated rotations are kept so that the solve can run at full strength and be blended
    // afterwards: adjustment 0 gives these back, 1 keeps the solve.
    engine::Quat before[3];
    for (int i = 0; i < 3; ++i) before[i] = bones[i]->rotation();
    const engine::Mat4& rel = twoPoses_ && rifle ? a.handRelativeToRifle : a.handRelativeToGun;
    const engine::Mat4 goal = gun->localToWorldMatrix() * rel;
    solver.Solve(bones, 3, engine::Vec3(goal[3]));
    // The solver places the wrist but does not orient it, so the hand takes the goal's rotation
    // here.
    bones[2]->SetRotation(RotationOf(goal));
    for (int i = 0; i < 3; ++i)
      bones[i]->SetRotation(engine::Slerp(before[i], bones[i]->rotation(), adjustment));
  }
  if (!aimTarget) aimTarget = defaultAimTransform;
  const engine::Transform* target = aimTarget.Get();
  if (!target) return;
  // Compares pitch only; a gun at 5 degrees and a target at 20 differ by 15. Heading is not
  // corrected here.
  gunDeltaAngle = engine::mathf::DeltaAngle(Elevation(gun->forward()),
                                            Elevation(target->position() - gun->position()));
  adjustmentAngle = engine::AngleAxis(gunDeltaAngle, engine::Vec3(1.0f, 0.0f, 0.0f));
  const engine::Quat from = handNode ? handNode->rotation() : gun->rotation();
  // The tilt multiplies from the right, about the gun's own x axis. The blend starts from the
  // hand's rotation when there is a hand node.
  gun->SetRotation(engine::Slerp(from, gun->rotation() * adjustmentAngle, adjustment));
}

// Reverts first so offsets do not pile up: rest z 0.1 with offset 0.05 gives 0.15 however often it
// is called.
void ArmIK::ChangeWeapon(engine::Vec3 offset, GunType gunType) {
  RevertNode();
  engine::Log& log = world().log();
  if (engine::Transform* gun = aimWeapon.Get()) {
    gun->SetLocalPosition(gun->localPosition() + offset);
    const engine::Vec3 p = gun->localPosition();
    log.Infof("$N offset node: ({:.3f}, {:.3f}, {:.3f})", offset.x, offset.y, offset.z);
    log.Infof("$N node: ({:.3f}, {:.3f}, {:.3f})", p.x, p.y, p.z);
    log.Infof("$N .. node: ({:.3f}, {:.3f}, {:.3f})", defaultGunNode_.x, defaultGunNode_.y,
              defaultGunNode_.z);
  }
  weaponType = gunType;
}

void ArmIK::RevertNode() {
  if (engine::Transform* gun = aimWeapon.Get()) gun->SetLocalPosition(defaultGunNode_);
}

// Not a plain getter: it turns targetTransform to face the aim target, then returns its local
// angles. Without an aim target the node keeps its rotation; without the node the result is zero.
engine::Vec3 ArmIK::GetTargetRotation() {
  engine::Transform* t = targetTransform.Get();
  if (!t) return engine::Vec3(0.0f);
  if (const engine::Transform* target = aimTarget.Get())
    t->SetRotation(engine::LookRotation(target->position() - t->position(),
                                        engine::Vec3(0.0f, 1.0f, 0.0f)));
  return t->localEulerAngles();
}

// Heading in degrees: 0 along +z, 90 along +x, -90 along -x.
float ArmIK::HorizontalAngle(engine::Vec3 direction) {
  return std::atan2(direction.x, direction.z) * engine::mathf::RAD_2_DEG;
}

}  // namespace vorlane
