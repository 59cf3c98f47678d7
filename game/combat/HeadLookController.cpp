/*
 * Bends chains of bones so that a head faces a world point, working on the pose the bones already
 * have when LateUpdate runs. Start stores each segment's reference directions and rotations, and
 * everything later is measured against them, so it has to run first. Each frame LateUpdate notes
 * where the non-affected joints point, lets Bend turn the segments in list order, then swings
 * those joints back. A later segment sees an earlier one's bend through its parent's rotation, so
 * the order of the list matters. The smoothed angles and up direction stay in the segment between
 * frames.
 */
#include "game/combat/HeadLookController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(HeadLookController)

namespace {

// The up direction settles at this rate (per second).
constexpr float UP_RATE = 5.0f;

engine::Quat ParentRotation(const engine::Transform& t) {
  return t.parent() ? t.parent()->rotation() : engine::kIdentity;
}

// Zero counts as positive, so with a bendingMultiplier of 0 the angle beyond maxAngleDifference
// still gets through Bend instead of being multiplied away.
float Sign(float v) {
  return v < 0.0f ? -1.0f : 1.0f;
}

// The angle from a to b about the axis, both flattened onto its plane: negative when
// axis · (a × b) < 0.
float AngleAroundAxis(engine::Vec3 a, engine::Vec3 b, engine::Vec3 axis) {
  a -= engine::Project(a, axis);
  b -= engine::Project(b, axis);
  const float angle = engine::Angle(a, b);
  return engine::Dot(axis, engine::Cross(a, b)) < 0.0f ? -angle : angle;
}

// The direction from a joint to its first child; zero without one.
engine::Vec3 ChildDirection(const engine::Transform& joint) {
  if (joint.childCount() == 0) return engine::Vec3(0.0f);
  return joint.GetChild(0)->position() - joint.position();
}

}  // namespace

void BendingSegment::Read(engine::Fields& f) {
  f.ref("firstTransform", firstTransform)
      .ref("lastTransform", lastTransform)
      .field("thresholdAngleDifference", thresholdAngleDifference)
      .field("bendingMultiplier", bendingMultiplier)
      .field("maxAngleDifference", maxAngleDifference)
      .field("maxBendingAngle", maxBendingAngle)
      .field("responsiveness", responsiveness);
}

void NonAffectedJoints::Read(engine::Fields& f) {
  f.ref("joint", joint).field("effect", effect);
}

void HeadLookController::Read(engine::Fields& f) {
  f.ref("rootNode", rootNode)
      .field("segments", segments)
      .field("nonAffectedJoints", nonAffectedJoints)
      .field("headLookVector", headLookVector)
      .field("headUpVector", headUpVector)
      .field("target", target)
      .field("effect", effect)
      .field("overrideAnimation", overrideAnimation);
}

void HeadLookController::Start() {
  if (!rootNode) rootNode = &transform();
  // ResetTarget returns to the target held at this moment.
  defaultTarget_ = target;
  const engine::Quat root = rootNode->rotation();
  for (BendingSegment& s : segments) {
    engine::Transform* first = s.firstTransform.Get();
    engine::Transform* last = s.lastTransform.Get();
    if (!first || !last) {
      world().log().Warningf("[Warning] : HeadLookController on {}: a segment lacks its bones",
                             gameObject().name());
      // A length of zero makes LateUpdate pass the segment over.
      s.chainLength = 0;
      continue;
    }
    // The head vectors are turned into the world by the root, then into the space of the first
    // bone's parent, so the references follow that parent as it moves.
    const engine::Quat pInv = engine::Inverse(ParentRotation(*first));
    s.referenceLookDir = pInv * root * engine::Normalize(headLookVector);
    s.referenceUpDir = pInv * root * engine::Normalize(headUpVector);
    s.angleH = s.angleV = 0.0f;
    s.dirUp = s.referenceUpDir;
    s.chainLength = 1;
    // Counts both ends: first, one bone between and last give 3. If first is not above last, the
    // walk ends at the topmost ancestor.
    for (engine::Transform* t = last; t != first && t->parent(); t = t->parent()) ++s.chainLength;
    s.origRotations.assign(static_cast<size_t>(s.chainLength), engine::kIdentity);
    engine::Transform* t = last;
    for (int i = s.chainLength - 1; i >= 0 && t; --i, t = t->parent())
      s.origRotations[static_cast<size_t>(i)] = t->localRotation();
  }
  // LateUpdate indexes this list by joint, so it must be as long as nonAffectedJoints.
  jointDirections_.assign(nonAffectedJoints.size(), engine::Vec3(0.0f));
}

void HeadLookController::LateUpdate() {
  const float dt = world().time().deltaTime();
  if (disabled || dt == 0.0f || !rootNode) return;
  // These directions must be read before any segment bends, or there is nothing to swing back to.
  for (size_t i = 0; i < nonAffectedJoints.size(); ++i) {
    const engine::Transform* j = nonAffectedJoints[i].joint.Get();
    jointDirections_[i] = j ? ChildDirection(*j) : engine::Vec3(0.0f);
  }
  for (BendingSegment& s : segments)
    if (s.chainLength > 0 && s.firstTransform && s.lastTransform) Bend(s, dt);
  for (size_t i = 0; i < nonAffectedJoints.size(); ++i) {
    engine::Transform* j = nonAffectedJoints[i].joint.Get();
    if (!j) continue;
    const engine::Vec3 now = ChildDirection(*j);
    // An effect of 0 restores the earlier direction in full; 1 leaves the joint as the bend put
    // it.
    const engine::Vec3 kept = engine::Slerp(jointDirections_[i], now, nonAffectedJoints[i].effect);
    j->SetRotation(engine::FromToRotation(now, kept) * j->rotation());
  }
}

void HeadLookController::Bend(BendingSegment& s, float dt) {
  engine::Transform& first = *s.firstTransform;
  engine::Transform& last = *s.lastTransform;
  // The turn below is multiplied onto the current rotations, so the bones need a fresh pose each
  // frame or the bend would pile up. Here the rotations from Start supply it.
  if (overrideAnimation) {
    engine::Transform* t = &last;
    for (int i = s.chainLength - 1; i >= 0 && t; --i, t = t->parent())
      t->SetLocalRotation(s.origRotations[static_cast<size_t>(i)]);
  }
  const engine::Quat p = ParentRotation(first);
  const engine::Vec3 goal = engine::Inverse(p) * engine::Normalize(target - last.position());

  float h = AngleAroundAxis(s.referenceLookDir, goal, s.referenceUpDir);
  // Pitch is measured about an axis square to the goal's own heading; with the default vectors a
  // goal above the horizon gives a negative v.
  const engine::Vec3 right = engine::Cross(s.referenceUpDir, goal);
  const engine::Vec3 flat = goal - engine::Project(goal, s.referenceUpDir);
  float v = AngleAroundAxis(flat, goal, right);

  const float hT = std::max(0.0f, std::abs(h) - s.thresholdAngleDifference) * Sign(h);
  const float vT = std::max(0.0f, std::abs(v) - s.thresholdAngleDifference) * Sign(v);
  const float m = s.bendingMultiplier;
  // With threshold 0, multiplier 0.6 and maxAngleDifference 30, an angle of 50 gives max(30, 20) =
  // 30, and 100 gives max(60, 70) = 70.
  h = std::max(std::abs(hT) * std::abs(m), std::abs(h) - s.maxAngleDifference) * Sign(h) * Sign(m);
  v = std::max(std::abs(vT) * std::abs(m), std::abs(v) - s.maxAngleDifference) * Sign(v) * Sign(m);
  h = std::clamp(h, -s.maxBendingAngle, s.maxBendingAngle);
  v = std::clamp(v, -s.maxBendingAngle, s.maxBendingAngle);

  // Closes a share of the gap: 0.02 s at responsiveness 5 covers a tenth. The clamp keeps a long
  // frame from overshooting.
  const float k = std::clamp(dt * s.responsiveness, 0.0f, 1.0f);
  s.angleH += (h - s.angleH) * k;
  s.angleV += (v - s.angleV) * k;

  const engine::Vec3 refRight = engine::Cross(s.referenceUpDir, s.referenceLookDir);
  // Pitch goes first, about the reference right axis, and yaw then carries the result round.
  engine::Vec3 look = engine::AngleAxis(s.angleH, s.referenceUpDir) *
                      (engine::AngleAxis(s.angleV, refRight) * s.referenceLookDir);
  engine::Vec3 upGoal = s.referenceUpDir;
  engine::OrthoNormalize(look, upGoal);
  s.dirUp = engine::Slerp(s.dirUp, upGoal, std::clamp(dt * UP_RATE, 0.0f, 1.0f));
  // The eased up direction need not be square to the new look, so it is straightened again.
  engine::OrthoNormalize(look, s.dirUp);

  const engine::Quat turn = (p * engine::LookRotation(look, s.dirUp)) *
                            engine::Inverse(p * engine::LookRotation(s.referenceLookDir,
                                                                     s.referenceUpDir));
  // Turning a parent carries its children along, so the shares add up at the last bone: with 4
  // bones and effect 1, four quarter turns.
  const engine::Quat share =
      engine::Slerp(engine::kIdentity, turn, effect / static_cast<float>(s.chainLength));
  engine::Transform* t = &last;
  for (int i = 0; i < s.chainLength && t; ++i, t = t->parent()) t->SetRotation(share * t->rotation());
}

}  // namespace vorlane
