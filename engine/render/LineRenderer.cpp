/*
 * Reads a line's widths, colours and points after the fields of its base class, and gives
 * index-checked access to the points.
 */
#include "engine/render/LineRenderer.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Read(Fields& f) {
  Renderer::Read(f);
  f.field("startWidth", startWidth)
      .field("endWidth", endWidth)
      .field("useWorldSpace", useWorldSpace)
      .field("startColor", startColor)
      .field("endColor", endColor)
      .field("positions", positions_);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
  // Both ends are tested while the index is signed; cast first, -1 would become a huge size_t.
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0.0f);
  return positions_[static_cast<size_t>(index)];
}

}  // namespace engine
