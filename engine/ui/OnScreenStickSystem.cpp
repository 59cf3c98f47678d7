/*
 * Matches pointers to the enabled sticks in two passes a frame: sticks whose finger or mouse
 * button is gone let go, then the pointers still down move the stick they own or claim a free one.
 * The sticks themselves remember their pointer, so this system keeps just the list.
 */
#include "engine/ui/OnScreenStickSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void OnScreenStickSystem::Add(OnScreenStick& stick) {
  // Keeps a stick from being listed twice, and drops dead references along the way.
  Remove(stick);
  sticks_.emplace_back(&stick);
}

void OnScreenStickSystem::Remove(OnScreenStick& stick) {
  std::erase_if(sticks_, [&](const Ref<OnScreenStick>& r) { return !r || r.Get() == &stick; });
}

void OnScreenStickSystem::BeginFrame() {
  // Must come first, since the code below dereferences the entries unchecked.
  std::erase_if(sticks_, [](const Ref<OnScreenStick>& r) { return !r; });
  if (sticks_.empty()) return;
  Input& in = world().input();
  const UiSystem& ui = world().System<UiSystem>();
  const auto toUi = [&](Vec2 screen) {
    const Vec3 p = ui.ScreenToUi(screen);
    return Vec2(p.x, p.y);
  };
  const auto owner = [&](int pointer) -> OnScreenStick* {
    for (auto& r : sticks_)
      if (r->pointer() == pointer) return r.Get();
    return nullptr;
  };
  const auto freeStickAt = [&](Vec2 uiPos) -> OnScreenStick* {
    // Where free sticks overlap, the one enabled first wins.
    for (auto& r : sticks_)
      if (!r->held() && r->worldRect().Contains(uiPos)) return r.Get();
    return nullptr;
  };

  // Sticks whose pointer is gone let go.
  for (auto& r : sticks_) {
    if (!r->held()) continue;
    bool present = false;
    if (r->pointer() == OnScreenStick::MOUSE_POINTER) {
      // A touch ends the mouse's hold.
      present = in.touchCount() == 0 && in.GetMouseButton(0);
    } else {
      for (int i = 0; i < in.touchCount(); ++i) {
        const Touch t = in.GetTouch(i);
        // A finger missing from the list leaves present false, just like an ended one.
        if (t.fingerId == r->pointer()) present = t.phase != TouchPhase::Ended;
      }
    }
    if (!present) r->Let();
  }

  if (in.touchCount() > 0) {
    for (int i = 0; i < in.touchCount(); ++i) {
      const Touch t = in.GetTouch(i);
      if (t.phase == TouchPhase::Ended) continue;
      const Vec2 p = toUi(t.position);
      OnScreenStick* s = owner(t.fingerId);
      // A finger that slides in from outside claims nothing.
      if (!s && t.phase == TouchPhase::Began) s = freeStickAt(p);
      if (s) s->Hold(t.fingerId, p, t.pressure);
    }
    return;
  }
  if (!in.GetMouseButton(0)) return;
  const Vec2 p = toUi(in.mousePosition());
  OnScreenStick* s = owner(OnScreenStick::MOUSE_POINTER);
  if (!s && in.GetMouseButtonDown(0)) s = freeStickAt(p);
  // The mouse counts as full pressure.
  if (s) s->Hold(OnScreenStick::MOUSE_POINTER, p, 1.0f);
}

}  // namespace engine
