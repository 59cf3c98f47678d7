/*
 * Supplies the rectangle that pointer hits are tested against, either set on the collider or
 * borrowed from the widget beside it.
 */
#include "engine/ui/WidgetCollider.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(WidgetCollider)

void WidgetCollider::Read(Fields& f) {
  f.field("center", center).field("size", size);
}

// The pointer is read from the first frame on.
void WidgetCollider::Awake() {
  world().System<UiSystem>();
}

Rect WidgetCollider::worldRect() const {
  // Both sizes must be zero to borrow the widget's rectangle, and center is then ignored. With no
  // widget either, the result is a default Rect.
  if (size.x == 0.0f && size.y == 0.0f) {
    if (auto* w = GetComponent<Widget>()) return w->worldRect();
    return {};
  }
  Vec3 p = transform().position();
  Vec3 s = transform().lossyScale();
  float x0 = p.x + (center.x - size.x * 0.5f) * s.x, x1 = p.x + (center.x + size.x * 0.5f) * s.x;
  float y0 = p.y + (center.y - size.y * 0.5f) * s.y, y1 = p.y + (center.y + size.y * 0.5f) * s.y;
  return Rect::MinMaxRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

}  // namespace engine
