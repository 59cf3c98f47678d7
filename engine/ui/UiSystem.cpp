/*
 * Turns sampled input into pointer events and places anchored widgets. Each frame BeginFrame feeds
 * the fingers, or the mouse when there are none, to Process, which finds the object under the
 * pointer with Raycast and compares it with the state kept per pointer id to choose the events.
 * Notify hands them to the object's handlers through NotifyEach. Handlers may change the scene, so
 * objects kept from frame to frame are held as Ref and looked up again.
 */
#include "engine/ui/UiSystem.h"

#include <tuple>

#include "engine/base/Vector.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Atlases.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/Tweens.h"

namespace engine {

// Key of the mouse in pointers_. The sweep for lifted fingers skips this id, so it must stay
// distinct from finger ids.
constexpr int MOUSE_POINTER = -1;

// The systems the interface reads are made now: making one from inside a frame hook would
// change the World's list of systems while it is being walked.
UiSystem::UiSystem(World& world) : WorldSystem(world) {
  world.System<Screen>();
  world.System<Atlases>();
  world.System<Tweens>();
}

Camera* UiSystem::uiCamera() const {
  return uiCamera_.Get();
}
void UiSystem::SetUiCamera(Camera* camera) {
  uiCamera_.Reset(camera);
}

// Without a camera only the origin moves: on an 800 by 600 screen, (500, 300) becomes (100, 0).
Vec3 UiSystem::ScreenToUi(Vec2 screen) const {
  if (Camera* cam = uiCamera_.Get()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  Vec2 half = world().System<Screen>().size() * 0.5f;
  return {screen.x - half.x, screen.y - half.y, 0.0f};
}

Vec2 UiSystem::UiToScreen(Vec3 ui) const {
  if (Camera* cam = uiCamera_.Get()) {
    Vec3 s = cam->WorldToScreenPoint(ui);
    return {s.x, s.y};
  }
  Vec2 half = world().System<Screen>().size() * 0.5f;
  return {ui.x + half.x, ui.y + half.y};
}

// The incoming z is dropped, so the depth that WorldToUi passes along has no effect. Without a
// camera on an 800 by 600 screen, (0.75, 0.5) gives (200, 0).
Vec3 UiSystem::ViewportToUi(Vec3 viewport) const {
  if (Camera* cam = uiCamera_.Get()) {
    Vec3 p = cam->ViewportToWorldPoint({viewport.x, viewport.y, 0.0f});
    return {p.x, p.y, p.z};
  }
  Vec2 size = world().System<Screen>().size();
  return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, 0.0f};
}

Vec3 UiSystem::WorldToUi(const Camera& view, Vec3 worldPoint) const {
  return ViewportToUi(view.WorldToViewportPoint(worldPoint));
}

GameObject* UiSystem::RaycastWorld(Vec2 screen) const {
  if (worldPressLayers == 0) return nullptr;
  Camera* cam = Camera::main(world());
  if (!cam || !cam->isActiveAndEnabled()) return nullptr;
  const Ray ray = cam->ScreenPointToRay(Vec3(screen.x, screen.y, 0.0f));
  RaycastHit hit;
  // The pointer and the camera mostly stand still between frames.
  if (!worldRay_.Raycast(ray.origin, ray.direction, hit, worldPressDistance, worldPressLayers,
                         QueryTriggerInteraction::Collide))
    return nullptr;
  return hit.gameObject();
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
  GameObject* widget = RaycastWidgets(screen);
  return widget ? widget : RaycastWorld(screen);
}

GameObject* UiSystem::RaycastWidgets(Vec2 screen) const {
  Vec3 p3 = ScreenToUi(screen);
  Vec2 p(p3.x, p3.y);
  GameObject* best = nullptr;
  std::tuple<int, int> bestKey{0, 0};
  world().ForEachObjectOfType<WidgetCollider>(false, [&](WidgetCollider& collider) {
    WidgetCollider* c = &collider;
    if (!c->isActiveAndEnabled()) return;
    GameObject& go = c->gameObject();
    if (!c->worldRect().Contains(p)) return;
    if (!WidgetGroup::BlocksRaycasts(go)) return;
    bool clipped = false;
    // A panel on the object itself or on any ancestor can hide the point, so the walk goes up to
    // the root unless one does.
    for (const GameObject* g = &go; g && !clipped; g = g->ParentObject())
      if (auto* panel = g->GetComponent<Panel>())
        if (panel->enabled() && !panel->Shows(p)) clipped = true;
    if (clipped) return;
    auto* w = go.GetComponent<Widget>();
    // Tuples compare panel depth first: (1, 0) lies above (0, 9). A collider without a Widget
    // counts as (0, 0).
    std::tuple<int, int> key{w ? w->panelDepth() : 0, w ? w->depth : 0};
    // Equal depths: the later one is drawn over the earlier.
    if (!best || key >= bestKey) {
      best = &go;
      bestKey = key;
    }
  });
  return best;
}

// With several drags at once the lowest pointer id wins, as the map is ordered by id.
GameObject* UiSystem::draggedObject() const {
  for (const auto& [id, p] : pointers_)
    if (p.dragging && p.pressed) return p.pressed.Get();
  return nullptr;
}

void UiSystem::NotifyEach(GameObject* go, const char* what, void* fn,
                          void (*call)(void*, PointerHandler&)) {
  if (!go) return;
  // The handlers are gathered before the first call, because a call may add or remove components
  // and upset the walk over the list. Each Ref is read again just before its turn, so a component
  // that has gone meanwhile is skipped.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get());
  for (auto& t : targets) {
    Component* c = t.Get();
    if (!c) continue;
    world().Guard(*c, what, [&] { call(fn, *dynamic_cast<PointerHandler*>(c)); });
  }
}

void UiSystem::BeginFrame() {
  Input& in = world().input();
  if (!inputEnabled) {
    pointers_.clear();
    return;
  }
  if (in.touchCount() > 0) {
    for (int i = 0; i < in.touchCount(); ++i) {
      Touch t = in.GetTouch(i);
      Process(t.fingerId, t.position, t.phase == TouchPhase::Began, t.phase != TouchPhase::Ended,
              t.phase == TouchPhase::Ended, false);
    }
    // Fingers no longer reported are gone.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
      // Process marks each reported finger as seen. An unmarked one is dropped without a release
      // event, and the mark is cleared for the next frame.
      bool stale = it->first != MOUSE_POINTER && !it->second.seen;
      it->second.seen = false;
      it = stale ? pointers_.erase(it) : std::next(it);
    }
    return;
  }
  for (auto it = pointers_.begin(); it != pointers_.end();)
    it = it->first != MOUSE_POINTER ? pointers_.erase(it) : std::next(it);
  Process(MOUSE_POINTER, in.mousePosition(), in.GetMouseButtonDown(0), in.GetMouseButton(0),
          in.GetMouseButtonUp(0), true);
}

void UiSystem::Hover(GameObject* hit) {
  if (hovered_.Get() == hit) return;
  GameObject* old = hovered_.Get();
  // Stored before the events go out, so a handler that asks for hoveredObject gets the new one.
  // The old object hears false before the new one hears true.
  hovered_.Reset(hit);
  Notify(old, "OnHover", [](PointerHandler& h) { h.OnHover(false); });
  Notify(hit, "OnHover", [](PointerHandler& h) { h.OnHover(true); });
}

void UiSystem::Process(int id, Vec2 position, bool down, bool held, bool up, bool isMouse) {
  Pointer& p = pointers_[id];
  p.seen = true;
  // A pointer met for the first time has no last position, so its delta is zero rather than a jump
  // from the origin.
  pointerDelta_ = p.known ? position - p.last : Vec2(0.0f);
  if (!p.known) p.last = position;
  p.known = true;
  if (down || pointerDelta_ != Vec2(0.0f) || up) pointerPosition_ = position;
  GameObject* hit = Raycast(position);
  underPointer_.Reset(hit);

  // While a press is held the hovered object stays as it was; the release brings it up to date.
  if (isMouse && !p.pressed && !down) Hover(hit);

  if (down) {
    if (isMouse) Hover(hit);
    p.pressed.Reset(hit);
    p.pressPosition = position;
    p.dragging = false;
    lastPressed_.Reset(hit);
    Notify(hit, "OnPress", [](PointerHandler& h) { h.OnPress(true); });
  }

  if (held && !down && p.pressed) {
    Vec2 delta = position - p.last;
    // The threshold is measured from where the press began, so slow movement adds up: at 2 pixels
    // a frame in one direction, the third frame reaches 6 and starts the drag. OnDrag still
    // carries only the movement since the last frame.
    if (!p.dragging && Distance(position, p.pressPosition) > DRAG_THRESHOLD) {
      p.dragging = true;
      Notify(p.pressed.Get(), "OnDragStart", [](PointerHandler& h) { h.OnDragStart(); });
    }
    // The pressed object is checked again because OnDragStart may have destroyed it.
    if (p.dragging && delta != Vec2(0.0f) && p.pressed)
      Notify(p.pressed.Get(), "OnDrag", [delta](PointerHandler& h) { h.OnDrag(delta); });
  }

  if (up) {
    GameObject* pressed = p.pressed.Get();
    bool wasDragging = p.dragging;
    // The press is cleared before any release event, so this pointer no longer counts as dragging
    // when the handlers run. After a drag the order is OnPress(false), OnDrop on the target, then
    // OnDragEnd on the source; a drag never ends in a click.
    p.pressed.Reset();
    p.dragging = false;
    if (pressed) {
      Notify(pressed, "OnPress", [](PointerHandler& h) { h.OnPress(false); });
      if (wasDragging) {
        if (hit && hit != pressed)
          Notify(hit, "OnDrop", [pressed](PointerHandler& h) { h.OnDrop(pressed); });
        Notify(pressed, "OnDragEnd", [](PointerHandler& h) { h.OnDragEnd(); });
      } else if (hit == pressed) {
        double now = world().time().realtimeSinceStartupAsDouble();
        // Clicks on one object at 1.0 and 1.2 seconds make a pair, at 1.0 and 1.3 they don't. The
        // second click of a pair sends OnClick as well, before OnDoubleClick. A negative time
        // means no click is waiting for a partner.
        bool isDouble = lastClicked_.Get() == pressed && lastClickTime_ >= 0.0 &&
                        now - lastClickTime_ <= DOUBLE_CLICK_TIME;
        Notify(pressed, "OnClick", [](PointerHandler& h) { h.OnClick(); });
        if (isDouble) {
          Notify(pressed, "OnDoubleClick", [](PointerHandler& h) { h.OnDoubleClick(); });
          lastClickTime_ = -1.0;  // a third click starts a new pair
        } else {
          lastClicked_.Reset(pressed);
          lastClickTime_ = now;
        }
      }
    }
    if (isMouse) Hover(hit);
  }
  p.last = position;
}

void UiSystem::AfterLateUpdate() {
  world().ForEachObjectOfType<Widget>(false, [](Widget& w) {
    if (w.anchored) w.ApplyAnchors();
  });
}

}  // namespace engine
