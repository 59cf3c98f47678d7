#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Makes a widget's object a pointer target; its enabled flag is whether it can be pressed.
// A zero size takes the rectangle of the Widget on the same object.
class WidgetCollider : public Component {
  VORLANE_COMPONENT(WidgetCollider)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  Vec2 center{0.0f, 0.0f};
  Vec2 size{0.0f, 0.0f};

  // In UI space.
  Rect worldRect() const;
};

}  // namespace engine
