/*
 * Shifts a content transform under a fixed view. CenterOn turns the gap between a child and the
 * view's centre into a delta and leaves the axis limits to Scroll.
 */
#include "engine/ui/ScrollView.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Panel.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(ScrollView)

void ScrollView::Read(Fields& f) {
  f.field("movement", movement).ref("content", content);
}

Transform* ScrollView::contentTransform() const {
  if (Transform* t = content.Get()) return t;
  return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

void ScrollView::Scroll(Vec2 delta) {
  Transform* c = contentTransform();
  if (!c) return;
  if (movement == ScrollMovement::Horizontal) delta.y = 0.0f;
  if (movement == ScrollMovement::Vertical) delta.x = 0.0f;
  Vec3 p = c->position();
  c->SetPosition({p.x + delta.x, p.y + delta.y, p.z});
}

Vec2 ScrollView::viewCenter() const {
  if (auto* panel = GetComponent<Panel>(); panel && panel->clipping)
    return panel->worldClipRect().center();
  Vec3 p = transform().position();
  return {p.x, p.y};
}

void ScrollView::CenterOn(Transform& child) {
  Vec3 p = child.position();
  Vec2 c = viewCenter();
  // A locked axis stays put: with the centre at (0, 0) and the child at (30, -80), vertical
  // movement shifts the content by (0, 80).
  Scroll({c.x - p.x, c.y - p.y});
}

}  // namespace engine
