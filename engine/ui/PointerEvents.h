#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventBinding.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Pointer events of its object as callbacks: functions set in code, and methods bound in
// the scene (onPress runs on a press, onRelease on its release, and so on).
class PointerEvents : public Component, public PointerHandler {
  VORLANE_COMPONENT(PointerEvents)

 public:
  void Read(Fields& f) override;

  std::function<void(bool)> pressed;
  std::function<void()> clicked;
  std::function<void()> doubleClicked;
  std::function<void(bool)> hovered;
  std::function<void()> dragStarted;
  std::function<void(Vec2)> dragged;
  std::function<void()> dragEnded;
  std::function<void(GameObject*)> dropped;

  std::vector<EventBinding> onPress, onRelease, onClick, onDoubleClick, onHoverOver, onHoverOut,
      onDragStart, onDragEnd, onDrop;

  void OnPress(bool down) override;
  void OnClick() override;
  void OnDoubleClick() override;
  void OnHover(bool over) override;
  void OnDragStart() override;
  void OnDrag(Vec2 delta) override;
  void OnDragEnd() override;
  void OnDrop(GameObject* from) override;
};

}  // namespace engine
