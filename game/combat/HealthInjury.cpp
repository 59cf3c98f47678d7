// Health's injuries: a limb or the head lost, or a collapse into crawling, as a short timed
// sequence of gore, bone shrinking and blood.
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"

namespace vorlane {

namespace {

// A missing bone is skipped, so a rig without that limb still runs the rest of its injury
// sequence.
void Shrink(const engine::Ref<engine::Transform>& bone, engine::Vec3 scale) {
  if (engine::Transform* t = bone.Get()) t->SetLocalScale(scale);
}

void Restore(const engine::Ref<engine::Transform>& bone, engine::Vec3 scale) {
  if (engine::Transform* t = bone.Get()) t->SetLocalScale(scale);
}

// Falls back to the body's own position when the bone is missing, so the gore still appears at the
// body.
engine::Vec3 PositionOf(const engine::Ref<engine::Transform>& bone, const engine::Transform& body) {
  const engine::Transform* t = bone.Get();
  return t ? t->position() : body.position();
}

engine::Vec3 EulerOf(const engine::Ref<engine::Transform>& bone, const engine::Transform& body) {
  const engine::Transform* t = bone.Get();
  return t ? t->eulerAngles() : body.eulerAngles();
}

}  // namespace

// A request made while a sequence is in progress is dropped, not queued, and its callback is never
// called. An accepted callback may run half a second or more later, so whatever it captures must
// cope with that delay.
void Health::Injure(InjuryType type, InjuryCallback callback) {
  if (_injuryInProgress) return;
  injuryRoutine_ = StartRoutine(InjurySequence(type, std::move(callback)), "Injure");
}

// Clears the recorded injuries along with the scales, because a leftover value would make
// InjurySequence treat the next injury of that type as a repeat. The bones are set to their stored
// defaults whether or not they were shrunk.
void Health::ResetInjury() {
  _injuryInProgress = false;
  _legInjury = InjuryType::None;
  _armInjury = InjuryType::None;
  Restore(lUpperArmBone, defaultUpperArmScale_);
  Restore(lLowerArmBone, defaultLowerArmScale_);
  Restore(neckBone, defaultNeckScale_);
  Restore(headBone, defaultHeadScale_);
  Restore(lUpperLegBone, defaultLeftLegScale_);
  Restore(rUpperLegBone, defaultRightLegScale_);
}

// Both parameters are taken by value, so they live in the coroutine frame and stay valid across
// the waits, as do the lambdas that refer to them.
engine::Routine Health::InjurySequence(InjuryType type, InjuryCallback callback) {
  using I = InjuryType;
  _injuryInProgress = true;
  // A repeat of a recorded injury ends here. The flag raised just above must be lowered again, or
  // later Injure calls would be refused.
  if (type == _legInjury || type == _armInjury) {
    _injuryInProgress = false;
    co_return;
  }
  engine::Log& log = world().log();
  const engine::Transform& body = transform();
  IMotion* m = iMotion();
  auto gore = [&](const engine::Ref<engine::Transform>& bone) {
    if (FXManager* fx = Manager::fx()) fx->BigGore(PositionOf(bone, body), EulerOf(bone, body));
  };
  // Spawns nothing without a callback, since the callback is what receives the fountain's
  // transform for later despawning.
  auto fountain = [&](const engine::Ref<engine::Transform>& bone, bool wide) {
    FXManager* fx = Manager::fx();
    engine::Transform* t = bone.Get();
    if (!fx || !t || !callback) return;
    callback(wide ? fx->BloodFountainWide(*t) : fx->BloodFountain(*t));
  };

  switch (type) {
    case I::None:
      _injuryInProgress = false;
      break;
    case I::Crawler:
      if (m && m->crawling()) {
        _injuryInProgress = false;
        break;
      }
      _legInjury = I::Crawler;
      if (m) m->Fall(FallType::CollapseToCrawl);
      break;
    case I::Decap: {
      log.Info("$N- InjuryType.Decap...Step 1 ");
      if (FXManager* fx = Manager::fx()) {
        engine::Transform* xf = m ? m->Xform() : nullptr;
        fx->HeadExplode(PositionOf(headBone, body), xf ? xf->eulerAngles() : body.eulerAngles());
      }
      co_await engine::WaitForSeconds{0.1f};
      // Decap is recorded in the arm field, which lets the repeat check at the top stop a second
      // one.
      _armInjury = I::Decap;
      Shrink(headBone, DECAP_HEAD_SCALE);
      log.Info("$N- InjuryType.Decap...Step 2 ");
      co_await engine::WaitForSeconds{0.4f};
      log.Infof("$N- InjuryType.Decap...Step 3 ... callback: {}",
                engine::BoolName(static_cast<bool>(callback)));
      FXManager* fx = Manager::fx();
      if (callback && fx && neckBone) {
        log.Info("$N- INJURE CALLBACK!!");
        engine::Transform* aim = iTarget ? iTarget->targetTransform.Get() : nullptr;
        // The offset passed on points from the aim point to the neck: with the neck at height 1.6
        // and the aim point straight below at 1.2, it is 0.4 upwards. Without an aim point the
        // body's position is used.
        const engine::Vec3 from = aim ? aim->position() : body.position();
        callback(fx->BloodFountain(*neckBone, neckBone->position() - from));
      }
      break;
    }
    case I::Arm:
      _armInjury = I::Arm;
      gore(lUpperArmBone);
      if (m) m->PlayImpactAnimation(4, 1.0f);
      co_await engine::WaitForSeconds{0.1f};
      Shrink(lUpperArmBone, SCALED_DOWN);
      co_await engine::WaitForSeconds{0.4f};
      fountain(lLowerArmBone, false);
      _injuryInProgress = false;
      break;
    case I::LowerArm:
      // With the whole arm gone there is no lower arm left to lose. The other order is allowed:
      // Arm after LowerArm runs in full.
      if (_armInjury == I::Arm) {
        _injuryInProgress = false;
        break;
      }
      _armInjury = I::LowerArm;
      gore(lLowerArmBone);
      if (m) m->PlayImpactAnimation(4, 1.0f);
      co_await engine::WaitForSeconds{0.1f};
      Shrink(lLowerArmBone, SCALED_DOWN);
      co_await engine::WaitForSeconds{0.4f};
      fountain(lLowerArmBone, false);
      _injuryInProgress = false;
      break;
    case I::LeftLeg:
      if (_legInjury == I::BothLegs) {
        _injuryInProgress = false;
        break;
      }
      // Losing the second leg is recorded as BothLegs, so a later request for either leg stops at
      // the check above.
      _legInjury = _legInjury == I::RightLeg ? I::BothLegs : I::LeftLeg;
      gore(lUpperLegBone);
      if (m) m->Fall(FallType::CollapseToCrawl);
      co_await engine::WaitForSeconds{0.1f};
      Shrink(lUpperLegBone, SCALED_DOWN);
      co_await engine::WaitForSeconds{1.0f};
      fountain(lUpperLegBone, true);
      break;
    case I::RightLeg:
      if (_legInjury == I::BothLegs) {
        _injuryInProgress = false;
        break;
      }
      // Mirrors the left leg: LeftLeg already recorded plus this one gives BothLegs.
      _legInjury = _legInjury == I::LeftLeg ? I::BothLegs : I::RightLeg;
      gore(rUpperLegBone);
      if (m) m->Fall(FallType::CollapseToCrawl);
      Shrink(rUpperLegBone, SCALED_DOWN);
      co_await engine::WaitForSeconds{1.0f};
      fountain(rUpperLegBone, true);
      break;
    // Also runs when one leg is already recorded as lost, and then treats both legs again.
    case I::BothLegs:
      _legInjury = I::BothLegs;
      gore(lUpperLegBone);
      gore(rUpperLegBone);
      if (m) m->Fall(FallType::CollapseToCrawl);
      co_await engine::WaitForSeconds{0.1f};
      Shrink(lUpperLegBone, SCALED_DOWN);
      Shrink(rUpperLegBone, SCALED_DOWN);
      co_await engine::WaitForSeconds{1.0f};
      fountain(lUpperLegBone, true);
      fountain(rUpperLegBone, true);
      break;
  }
}

}  // namespace vorlane
