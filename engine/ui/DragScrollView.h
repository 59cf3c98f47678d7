#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Fields;
class ScrollView;

// Put on a scroll view's items: dragging one scrolls the view (the nearest one above
// unless set).
class DragScrollView : public Component, public PointerHandler {
  VORLANE_COMPONENT(DragScrollView)

 public:
  void Read(Fields& f) override;
  void OnDrag(Vec2 delta) override;

  Ref<ScrollView> scrollView;
};

}  // namespace engine
