#pragma once

#include "engine/base/Vec.h"

namespace engine {

class GameObject;

// What a component on a widget's object hears from the pointer (touch or mouse), as
// UiSystem delivers it. Every component of the hit object that implements this gets the
// event, enabled or not (a disabled button decides for itself).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPress(bool /*down*/) {}
  virtual void OnClick() {}
  virtual void OnDoubleClick() {}
  virtual void OnHover(bool /*over*/) {}
  virtual void OnDragStart() {}
  // The pointer's movement in screen pixels since the last frame.
  virtual void OnDrag(Vec2 /*delta*/) {}
  virtual void OnDragEnd() {}
  // Something dragged from `dragged` was let go over this object.
  virtual void OnDrop(GameObject* /*dragged*/) {}
};

}  // namespace engine
