/*
 * Keeps a list of targetable bodies fed by trigger events and picks the current target from it.
 * Adding a body starts a routine that drops dead or inactive entries and refreshes and sorts
 * distances until the list is empty. Changes to the list set `dirty`, which makes the routine or
 * the next view check sort early. The view check relies on that order: it takes the first body
 * that passes, and SetTarget tells the old and new targets about the change.
 */
#include "game/combat/Vision.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/addons/FogOfWar.h"
#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Vision)

namespace {

constexpr float DEFAULT_CHECK_INTERVAL = 0.1f;
// The sort routine looks this often, as a share of the check interval.
constexpr float SORT_STEP_SHARE = 0.2f;

}  // namespace

void Vision::Read(engine::Fields& f) {
  std::vector<std::string> layers;
  f.ref("player", player).field("targetLayers", layers);
  // Each named layer is added to the bits already in targetLayers.
  for (const std::string& n : layers) targetLayers |= engine::LayerMask::GetMask(n);
}

void Vision::Awake() {
  col_ = GetComponent<engine::SphereCollider>();
}

void Vision::OnDisable() {
  // Routines stop with the object; the next entry starts the sort again.
  updatingSort_ = false;
}

float Vision::CheckInterval() const {
  const PlayerMotion* m = player ? player.Get() : PlayerManager::motion();
  const float interval = m ? m->targetCheckingInterval : DEFAULT_CHECK_INTERVAL;
  // A zero or negative interval falls back to the default, which keeps the sort routine's wait
  // above zero.
  return interval > 0.0f ? interval : DEFAULT_CHECK_INTERVAL;
}

float Vision::radius() const {
  return col_ ? col_->radius : 0.0f;
}

void Vision::UpdateVisionRange(float range, float targetHold) {
  if (col_) col_->radius = range;
  // targetHold is not used as an angle: CheckTargetsWithinView weighs it against the target's
  // distance to widen the cone for the current target.
  fieldOfView_ = targetHold;
  world().log().Infof("$N- setting FOV to: {}", targetHold);
  dirty = true;
}

// ---------------------------------------------------------------------------------------------
// The list

void Vision::OnTriggerEnter(engine::Collider& other) {
  if (ITargetable* t = other.gameObject().GetComponent<ITargetable>()) Add(t);
}

void Vision::OnTriggerExit(engine::Collider& other) {
  Remove(&other.transform());
}

void Vision::Add(ITargetable* target) {
  if (!target) return;
  // The entry must be listed before the routine starts, since SortTargets ends as soon as it finds
  // the list empty. Nothing filters duplicates: a body added twice is listed twice, and Remove
  // takes out one entry per call.
  targets_.emplace_back(target);
  dirty = true;
  target->OnDetected();
  if (!updatingSort_) StartRoutine(SortTargets(), "SortTargets");
}

bool Vision::Remove(engine::Transform* targetTrans) {
  auto it = std::find_if(targets_.begin(), targets_.end(), [targetTrans](const auto& t) {
    return t && t->xform() == targetTrans;
  });
  if (it == targets_.end()) return false;
  targets_.erase(it);
  dirty = true;
  return true;
}

void Vision::Clear() {
  targets_.clear();
  dirty = true;
}

bool Vision::Contains(const ITargetable* target) const {
  return std::any_of(targets_.begin(), targets_.end(),
                     [target](const auto& t) { return t.Get() == target; });
}

ITargetable* Vision::operator[](size_t i) const {
  return i < targets_.size() ? targets_[i].Get() : nullptr;
}

// Dead references are left out, so the result can be shorter than count() and its positions may
// differ from those of operator[].
std::vector<ITargetable*> Vision::targets() const {
  std::vector<ITargetable*> out;
  out.reserve(targets_.size());
  for (const auto& t : targets_)
    if (t) out.push_back(t.Get());
  return out;
}

void Vision::Sort() {
  // Walking backwards lets an entry be erased without skipping the one that moves into its place.
  for (size_t i = targets_.size(); i-- > 0;) {
    ITargetable* t = targets_[i].Get();
    if (!t || !t->active() || !t->gameObject().activeInHierarchy()) {
      targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Bodies that can't be chosen keep the distance they had.
    if (t->targetable()) t->UpdateDistanceToTarget();
  }
  // A stable insertion sort: the list is short and mostly in order from the last sort, and it
  // needs no buffer (a stable sort's would be allocated on every call).
  for (size_t i = 1; i < targets_.size(); ++i) {
    // The strict comparison keeps equally distant bodies in order. Both sides are dereferenced
    // unchecked, which relies on the loop above having removed the null entries.
    for (size_t j = i; j > 0 && targets_[j]->lastDist() < targets_[j - 1]->lastDist(); --j)
      std::swap(targets_[j], targets_[j - 1]);
  }
}

void Vision::TrySort() {
  if (!dirty) return;
  dirty = false;
  Sort();
}

engine::Routine Vision::SortTargets() {
  updatingSort_ = true;
  // Read once per run, so a changed interval counts only after the list has emptied and a new Add
  // starts the routine again.
  const float interval = CheckInterval();
  float counter = interval;
  float start = Manager::time();
  for (;;) {
    if (targets_.empty()) {
      updatingSort_ = false;
      co_return;
    }
    const float now = Manager::time();
    if (dirty) {
      dirty = false;
      counter = interval;
      start = now;
      Sort();
    } else if (counter > 0.0f) {
      // The start stays put, so the counter falls faster with every step.
      counter -= now - start;
    } else {
      dirty = false;
      counter = interval;
      start = now;
      Sort();
    }
    co_await engine::WaitForSeconds{SORT_STEP_SHARE * interval};
  }
}

// ---------------------------------------------------------------------------------------------
// Choosing

float Vision::HorizontalAngle(engine::Vec3 direction) {
  // Yaw in degrees from +z towards +x, ignoring height: (1, 0, 0) gives 90 and (0, 0, -1) gives
  // 180.
  return std::atan2(direction.x, direction.z) * engine::mathf::RAD_2_DEG;
}

ITargetable* Vision::CheckTargetsWithinView(engine::Vec3 viewDirection, float viewAngle) {
  if (targets_.empty() || engine::SqrMagnitude(viewDirection) == 0.0f) return nullptr;
  TrySort();
  const float viewYaw = HorizontalAngle(viewDirection);
  ITargetable* current = currentTarget_.Get();
  const engine::FogOfWar* fow = world().FindSystem<engine::FogOfWar>();
  // While the fog is being updated, the current target is kept even if it reads as not visible;
  // other bodies must still be visible to be chosen.
  const bool fogUpdating = fow && fow->enabled() && fow->isUpdating();
  for (const auto& ref : targets_) {
    ITargetable* t = ref.Get();
    if (!t || !t->targetable()) continue;
    float allowed = viewAngle;
    if (t == current) {
      // The hold: the nearer the target, the wider it may stray. Radians read as degrees.
      const float a = 10.0f * (t->lastDist() > 0.0f ? std::atan(fieldOfView_ / t->lastDist())
                                                    : engine::mathf::PI * 0.5f);
      // With a hold value of 5, a lastDist() of 5 gives a = 7.85 and adds about 62 degrees, while
      // 20 adds only 6. At distance zero the addition is about 247, more than any angle
      // difference, so the direction no longer matters.
      allowed += a * a;
    }
    const float yaw = HorizontalAngle(t->targetVector());
    // DeltaAngle takes the short way round, so yaws of 170 and -170 are 20 degrees apart, not 340.
    if (std::abs(engine::mathf::DeltaAngle(viewYaw, yaw)) >= allowed) continue;
    if (t->isVisible() || (t == current && fogUpdating)) return SetTarget(t);
  }
  // Nobody passed, so the previous target is released and gets its OnUntargeted.
  SetTarget(nullptr);
  return nullptr;
}

ITargetable* Vision::SetTarget(ITargetable* t) {
  if (world().System<ManagerState>().showTraces) {
    const Health* h = t ? t->health.Get() : nullptr;
    world().log().Infof("$N- SET TARGET: {}", h ? h->gameObject().name() : "NULL");
  }
  ITargetable* current = currentTarget_.Get();
  // Choosing the same body again calls neither callback, so the view check can run repeatedly
  // without retriggering them. currentTarget_ is assigned afterwards, so during both callbacks
  // currentTarget() still returns the old one.
  if (t != current) {
    if (current) current->OnUntargeted();
    if (t) t->OnTargeted();
  }
  currentTarget_ = t;
  return t;
}

void Vision::Untarget() {
  if (ITargetable* current = currentTarget_.Get()) current->OnUntargeted();
  currentTarget_ = nullptr;
}

// The cast runs from the sphere's centre to the target's aim point and sees only targetLayers. It
// succeeds only if the hit transform is the target's own, so another body hit first counts as
// blocking, and hitting nothing counts as not seen.
bool Vision::CanSeeEnemy(ITargetable& target) {
  const engine::Vec3 from = col_ ? col_->bounds().center : transform().position();
  engine::RaycastHit hit;
  // The ray reaches the target itself, not its squared distance.
  const engine::Vec3 to = target.target() - from;
  if (!engine::Physics::Raycast(from, engine::Normalize(to), hit, engine::Magnitude(to),
                                targetLayers))
    return false;
  return hit.transform() == target.xform();
}

bool Vision::IsInLayerMask(const engine::GameObject& obj) const {
  return engine::LayerMask::Contains(targetLayers, obj.layer());
}

std::string Vision::ToString() const {
  std::string out;
  for (const auto& ref : targets_) {
    const ITargetable* t = ref.Get();
    if (!t) {
      out = "null";
      continue;
    }
    out = fmt::format("{}:Layer={}", t->gameObject().name(),
                      engine::LayerMask::LayerToName(t->gameObject().layer()));
    out += fmt::format(",Dist={}", t->lastDist());
  }
  return out;
}

}  // namespace vorlane
