/*
 * Loads a panel's settings and works out its clip rectangle in UI space to test points against it.
 */
#include "engine/ui/Panel.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Panel)

void Panel::Read(Fields& f) {
  Vec4 clip(clipRect.x, clipRect.y, clipRect.width, clipRect.height);
  f.field("alpha", alpha).field("depth", depth).field("clipping", clipping).field("clipRect", clip);
  clipRect = {clip.x, clip.y, clip.z, clip.w};
}

Rect Panel::worldClipRect() const {
  Vec3 p = transform().position();
  Vec3 s = transform().lossyScale();
  float x0 = p.x + clipRect.x * s.x, x1 = p.x + clipRect.xMax() * s.x;
  float y0 = p.y + clipRect.y * s.y, y1 = p.y + clipRect.yMax() * s.y;
  // A negative scale swaps the edges, so they are sorted: -100..100 at position 50 and scale -1
  // gives 150 and -50, returned as -50..150.
  return Rect::MinMaxRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

bool Panel::Shows(Vec2 uiPoint) const {
  return !clipping || worldClipRect().Contains(uiPoint);
}

}  // namespace engine
