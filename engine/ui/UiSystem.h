#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/physics/KeptRaycast.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class Camera;
class GameObject;
class PointerHandler;

// The interface's input and layout. Right after input is sampled it turns touches (or the
// mouse when no finger is down) into pointer events on the top widget collider under the
// pointer: press and release, click, double click (two clicks on one object within
// DOUBLE_CLICK_TIME of real time), hover (mouse only), drag start, drag, drag end and drop.
// After LateUpdate it places anchored widgets.
class UiSystem final : public WorldSystem {
 public:
  explicit UiSystem(World& world);
  int order() const override { return -100; }

  static constexpr float DOUBLE_CLICK_TIME = 0.25f;
  static constexpr float DRAG_THRESHOLD = 5.0f;  // pixels of movement before a drag starts

  void BeginFrame() override;
  void AfterLateUpdate() override;

  // The orthographic camera that draws the interface; without one UI space is the screen
  // with its centre at the origin.
  Camera* uiCamera() const;
  void SetUiCamera(Camera* camera);
  Vec3 ScreenToUi(Vec2 screen) const;
  Vec2 UiToScreen(Vec3 ui) const;
  // A viewport point (0..1) of the screen in UI space.
  Vec3 ViewportToUi(Vec3 viewport) const;
  // Where a world point seen by `view` (the main camera) shows in UI space.
  Vec3 WorldToUi(const Camera& view, Vec3 world) const;

  // The object of the top pressable widget collider at a screen point, else the first world
  // collider on worldPressLayers that the main camera's ray through the point meets, or null.
  GameObject* Raycast(Vec2 screen) const;
  // The world part alone: the main camera's ray against colliders (triggers too) on
  // worldPressLayers.
  GameObject* RaycastWorld(Vec2 screen) const;

  // Layers whose world colliders take presses like widgets (none by default).
  std::uint32_t worldPressLayers = 0;
  float worldPressDistance = 100.0f;

  // The pointer that moved or acted last.
  Vec2 pointerPosition() const { return pointerPosition_; }
  Vec2 pointerDelta() const { return pointerDelta_; }
  // What lies under that pointer this frame (also while dragging).
  GameObject* objectUnderPointer() const { return underPointer_.Get(); }
  GameObject* pressedObject() const { return lastPressed_.Get(); }
  GameObject* draggedObject() const;
  bool isDragging() const { return draggedObject() != nullptr; }
  GameObject* hoveredObject() const { return hovered_.Get(); }

  // Gamepad focus.
  GameObject* selectedObject() const { return selected_.Get(); }
  void SetSelected(GameObject* go) { selected_.Reset(go); }

  // Input on or off (no events while off; a press in progress is let go quietly).
  bool inputEnabled = true;

  // Calls f on every PointerHandler of the object (each call guarded).
  template <typename F>
  void Notify(GameObject* go, const char* what, F&& f) {
    using Fn = std::remove_reference_t<F>;
    NotifyEach(go, what, const_cast<void*>(static_cast<const void*>(std::addressof(f))),
               [](void* fn, PointerHandler& h) { (*static_cast<Fn*>(fn))(h); });
  }

 private:
  struct Pointer {
    Ref<GameObject> pressed;
    Vec2 pressPosition{0.0f};
    Vec2 last{0.0f};
    bool dragging = false;
    bool seen = false;
    bool known = false;  // has a last position
  };
  void NotifyEach(GameObject* go, const char* what, void* fn, void (*call)(void*, PointerHandler&));
  void Process(int id, Vec2 position, bool down, bool held, bool up, bool isMouse);
  void Hover(GameObject* hit);
  GameObject* RaycastWidgets(Vec2 screen) const;

  mutable KeptRaycast worldRay_;
  Ref<Camera> uiCamera_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> hovered_;
  Ref<GameObject> underPointer_;
  Ref<GameObject> lastPressed_;
  Ref<GameObject> selected_;
  Ref<GameObject> lastClicked_;
  double lastClickTime_ = -1.0;
  Vec2 pointerPosition_{0.0f};
  Vec2 pointerDelta_{0.0f};
};

}  // namespace engine
