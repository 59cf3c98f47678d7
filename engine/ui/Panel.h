#pragma once

#include "engine/base/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Groups the widgets below it: their alpha is multiplied by the panel's, they are drawn by
// the panel's depth first, and with clipping on only the part inside clipRect (in the
// panel's own space, around its position) shows or takes the pointer.
class Panel : public Component {
  VORLANE_COMPONENT(Panel)

 public:
  void Read(Fields& f) override;

  float alpha = 1.0f;
  int depth = 0;
  bool clipping = false;
  Rect clipRect{-100.0f, -100.0f, 200.0f, 200.0f};

  // The clip rectangle in UI space.
  Rect worldClipRect() const;
  // True when the UI point is inside (always true without clipping).
  bool Shows(Vec2 uiPoint) const;
};

}  // namespace engine
