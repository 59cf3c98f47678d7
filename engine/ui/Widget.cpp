/*
 * Computes a widget's rectangle, drawn alpha and depth from its own fields and the objects above
 * it. localRect is the base: worldRect scales and moves it, and anchored children measure their
 * anchors against it through parentRect.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Widget)

void Widget::Read(Fields& f) {
  // A separate "alpha" entry wins over the colour's own. It is applied only if present, since
  // otherwise the alpha from before the read would overwrite the one just read with the colour.
  float a = color.a;
  bool hasAlpha = f.has("alpha");
  f.field("depth", depth)
      .field("color", color)
      .field("alpha", a)
      .field("size", size)
      .field("pivot", pivot)
      .field("anchored", anchored)
      .field("anchorMin", anchorMin)
      .field("anchorMax", anchorMax)
      .field("anchoredPosition", anchoredPosition)
      .field("sizeDelta", sizeDelta);
  if (hasAlpha) color.a = a;
}

// The layout pass runs from the first frame on.
void Widget::Awake() {
  world().System<UiSystem>();
}

float Widget::finalAlpha() const {
  float a = color.a;
  for (const GameObject* g = &gameObject(); g; g = g->ParentObject()) {
    if (auto* p = g->GetComponent<Panel>(); p && p->enabled()) a *= p->alpha;
    if (auto* grp = g->GetComponent<WidgetGroup>(); grp && grp->enabled()) {
      a *= grp->alpha;
      // This object's own panel is already multiplied in, so the inner walk starts at its parent.
      if (grp->ignoreParentGroups) {
        // Panels above still count; further groups don't.
        for (const GameObject* up = g->ParentObject(); up; up = up->ParentObject())
          if (auto* p = up->GetComponent<Panel>(); p && p->enabled()) a *= p->alpha;
        return a;
      }
    }
  }
  return a;
}

Color Widget::finalColor() const {
  Color c = color;
  c.a = finalAlpha();
  return c;
}

Rect Widget::localRect() const {
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// A negative scale swaps the edges, hence the min and max: width 100, centred pivot, x 10 and
// scale -2 give 110 and -90, returned as -90 to 110. Rotation is not taken into account.
Rect Widget::worldRect() const {
  Vec3 p = transform().position();
  Vec3 s = transform().lossyScale();
  Rect l = localRect();
  float x0 = p.x + l.x * s.x, x1 = p.x + l.xMax() * s.x;
  float y0 = p.y + l.y * s.y, y1 = p.y + l.yMax() * s.y;
  return Rect::MinMaxRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void Widget::SnapToPixels() {
  Vec3 p = transform().localPosition();
  transform().SetLocalPosition({std::round(p.x), std::round(p.y), 0.0f});
}

Rect Widget::parentRect() const {
  if (GameObject* parent = gameObject().ParentObject())
    if (auto* w = parent->GetComponent<Widget>()) return w->localRect();
  Vec2 s = world().System<Screen>().size();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

// Overwrites size and local position. In a parent spanning -400 to 400, anchors 0 and 1 with
// sizeDelta -20 give width 780, and a pivot of 0.5 puts the anchor point at 0.
void Widget::ApplyAnchors() {
  if (!anchored) return;
  Rect pr = parentRect();
  Vec2 lo(pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height);
  Vec2 hi(pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height);
  size = (hi - lo) + sizeDelta;
  Vec2 anchorPoint = lo + (hi - lo) * pivot;
  Vec2 p = anchorPoint + anchoredPosition;
  transform().SetLocalPosition({p.x, p.y, transform().localPosition().z});
}

int Widget::NextDepth(const GameObject& root) {
  // INT_MIN marks that no widget was found, which gives 0; depths 3 and 7 give 8.
  int top = INT_MIN;
  for (Widget* w : root.GetComponentsInChildren<Widget>(true)) top = std::max(top, w->depth);
  return top == INT_MIN ? 0 : top + 1;
}

int Widget::panelDepth() const {
  auto* p = gameObject().GetComponentInParent<Panel>();
  return p ? p->depth : 0;
}

void Widget::MakePixelPerfect() {
  size = {std::round(size.x), std::round(size.y)};
  SnapToPixels();
}

}  // namespace engine
