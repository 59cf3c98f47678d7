/*
 * Passes each pointer event on to two kinds of listener: the function set in code first, then the
 * bindings that Read loads from the scene. Press and hover have one function that takes a bool,
 * but a separate binding list for each state.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(PointerEvents)

void PointerEvents::Read(Fields& f) {
  f.field("onPress", onPress)
      .field("onRelease", onRelease)
      .field("onClick", onClick)
      .field("onDoubleClick", onDoubleClick)
      .field("onHoverOver", onHoverOver)
      .field("onHoverOut", onHoverOut)
      .field("onDragStart", onDragStart)
      .field("onDragEnd", onDragEnd)
      .field("onDrop", onDrop);
}

void PointerEvents::OnPress(bool down) {
  // Calling an empty std::function throws, so each one is tested first. On a release this calls
  // pressed(false), then runs onRelease.
  if (pressed) pressed(down);
  EventBinding::InvokeAll(down ? onPress : onRelease);
}
void PointerEvents::OnClick() {
  if (clicked) clicked();
  EventBinding::InvokeAll(onClick);
}
void PointerEvents::OnDoubleClick() {
  if (doubleClicked) doubleClicked();
  EventBinding::InvokeAll(onDoubleClick);
}
void PointerEvents::OnHover(bool over) {
  if (hovered) hovered(over);
  EventBinding::InvokeAll(over ? onHoverOver : onHoverOut);
}
void PointerEvents::OnDragStart() {
  if (dragStarted) dragStarted();
  EventBinding::InvokeAll(onDragStart);
}
// Movement goes to the function only; no binding list exists for it.
void PointerEvents::OnDrag(Vec2 delta) {
  if (dragged) dragged(delta);
}
void PointerEvents::OnDragEnd() {
  if (dragEnded) dragEnded();
  EventBinding::InvokeAll(onDragEnd);
}
void PointerEvents::OnDrop(GameObject* from) {
  if (dropped) dropped(from);
  EventBinding::InvokeAll(onDrop, Ref<Object>(from));
}

}  // namespace engine
