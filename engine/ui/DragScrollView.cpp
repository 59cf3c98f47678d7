#include "engine/ui/DragScrollView.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollView.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(DragScrollView)

void DragScrollView::Read(Fields& f) {
  f.ref("scrollView", scrollView);
}

void DragScrollView::OnDrag(Vec2 delta) {
  ScrollView* view = scrollView.Get();
  if (!view) view = GetComponentInParent<ScrollView>();
  // Screen pixels are UI units unless the interface is scaled.
  if (view && enabled()) view->Scroll(delta);
}

}  // namespace engine
