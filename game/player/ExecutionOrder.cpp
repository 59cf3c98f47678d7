/*
 * Runs the ordered behaviours of an object from one shared list. Each behaviour registers with the
 * controller beside it when enabled, the controller sorts the list through CompareTo, and its
 * three engine callbacks walk that list and call the matching custom hook. One sort therefore
 * fixes the order for the frame, late and animation passes alike.
 */
#include "game/player/ExecutionOrder.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ExecutionOrderBehaviour)
VORLANE_REGISTER_COMPONENT(ExecutionOrderController)

void ExecutionOrderBehaviour::Read(engine::Fields& f) { f.field("priority", priority); }

void ExecutionOrderBehaviour::OnEnable() {
  if (auto* controller = GetComponent<ExecutionOrderController>()) controller->Register(this);
}

int ExecutionOrderBehaviour::CompareTo(const ExecutionOrderBehaviour& other) const {
  return priority < other.priority ? -1 : (priority > other.priority ? 1 : 0);
}

// Enabling a behaviour again finds it already listed, so it never runs twice in one pass. Sorting
// happens only here: a priority changed later counts from the next new registration.
void ExecutionOrderController::Register(ExecutionOrderBehaviour* behaviour) {
  if (!behaviour) return;
  for (const auto& b : behaviours)
    if (b.Get() == behaviour) return;
  behaviours.emplace_back(behaviour);
  // The stable sort keeps equal priorities in registration order: A(5), B(0), C(5) run as B, A, C.
  std::stable_sort(behaviours.begin(), behaviours.end(), [](const auto& a, const auto& b) {
    // A destroyed entry sorts last; it is skipped in the passes.
    if (!a || !b) return static_cast<bool>(a) && !b;
    return a->CompareTo(*b) < 0;
  });
}

bool ExecutionOrderController::Stopped() {
  const auto& time = world().time();
  return time.deltaTime() == 0.0f || time.timeScale() == 0.0f;
}

void ExecutionOrderController::Update() {
  if (Stopped()) return;
  // Indexes, since a behaviour may register another during the walk.
  for (size_t i = 0; i < behaviours.size(); ++i)
    if (ExecutionOrderBehaviour* b = behaviours[i].Get()) b->UpdateCustom();
}

void ExecutionOrderController::LateUpdate() {
  if (Stopped()) return;
  for (size_t i = 0; i < behaviours.size(); ++i)
    if (ExecutionOrderBehaviour* b = behaviours[i].Get()) b->LateUpdateCustom();
}

void ExecutionOrderController::OnAnimatorIK(int layer) {
  if (Stopped()) return;
  for (size_t i = 0; i < behaviours.size(); ++i)
    if (ExecutionOrderBehaviour* b = behaviours[i].Get()) b->OnAnimatorIKCustom(layer);
}

}  // namespace vorlane
