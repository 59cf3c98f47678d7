/*
 * Turns controller and keyboard input into clicks and selection moves on UiSystem's selected
 * object. Each frame BeginFrame reduces the axes to a push of -1, 0 or 1 and compares it with the
 * previous one; a changed push asks Neighbour for the next widget.
 */
#include "engine/ui/GamepadFocus.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

namespace {

const WidgetCollider* Pressable(const GameObject& go) {
  const auto* c = go.GetComponent<WidgetCollider>();
  if (!c || !c->isActiveAndEnabled() || !WidgetGroup::BlocksRaycasts(go)) return nullptr;
  return c;
}

}  // namespace

GameObject* GamepadFocus::Neighbour(const GameObject& from, Vec2 direction) const {
  const WidgetCollider* origin = from.GetComponent<WidgetCollider>();
  if (!origin || glm::length(direction) == 0.0f) return nullptr;
  const Vec2 start = origin->worldRect().center();
  const Vec2 dir = glm::normalize(direction);
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (WidgetCollider* c : world().FindObjectsOfType<WidgetCollider>()) {
    GameObject& go = c->gameObject();
    if (&go == &from || !Pressable(go)) continue;
    const Vec2 d = c->worldRect().center() - start;
    const float distance = glm::length(d);
    // 0.5 is the cosine of 60 degrees. Widgets at the same centre have no direction and are
    // skipped before the division by zero.
    if (distance == 0.0f || glm::dot(d / distance, dir) < 0.5f) continue;  // within 60 degrees
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &go;
    }
  }
  return best;
}

VORLANE_STARTUP_SYSTEM(GamepadFocus)

void GamepadFocus::BeginFrame() {
  UiSystem* found = world().FindSystem<UiSystem>();
  if (!found) return;
  UiSystem& ui = *found;
  GameObject* selected = ui.selectedObject();
  const Input& in = world().input();
  const Vec2 axes{in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical")};
  // One step per push: the stick has to come back before it moves the selection again.
  Vec2 push{std::abs(axes.x) >= PUSH ? std::copysign(1.0f, axes.x) : 0.0f,
            std::abs(axes.y) >= PUSH ? std::copysign(1.0f, axes.y) : 0.0f};
  // An axis counts only when its push changes. Held right gives 1, then 0; letting go changes it
  // to 0, which moves nothing; a swing straight to the left gives -1 and steps.
  const Vec2 fresh{push.x != lastPush_.x ? push.x : 0.0f, push.y != lastPush_.y ? push.y : 0.0f};
  // Stored before the early return, so a stick already held when something becomes selected does
  // not move the selection.
  lastPush_ = push;
  if (!selected || !selected->activeInHierarchy() || !ui.inputEnabled) return;

  // A click wins over a push in the same frame, and that push is already used up.
  if (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::JoystickButton0)) {
    ui.Notify(selected, "OnPress", [](PointerHandler& h) { h.OnPress(true); });
    ui.Notify(selected, "OnPress", [](PointerHandler& h) { h.OnPress(false); });
    ui.Notify(selected, "OnClick", [](PointerHandler& h) { h.OnClick(); });
    return;
  }
  if (fresh != Vec2(0.0f))
    if (GameObject* next = Neighbour(*selected, fresh)) ui.SetSelected(next);
}

}  // namespace engine
