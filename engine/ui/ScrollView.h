#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class Transform;

enum class ScrollMovement { Horizontal = 0, Vertical = 1, Unrestricted = 2 };

// Scrolls a content transform inside a clipping Panel on the same object: drags (through
// DragScrollView on the items) and CenterOn move the content along the allowed axes.
class ScrollView : public Component {
  VORLANE_COMPONENT(ScrollView)

 public:
  void Read(Fields& f) override;

  ScrollMovement movement = ScrollMovement::Vertical;
  // What moves; the first child when unset.
  Ref<Transform> content;

  Transform* contentTransform() const;
  // Moves the content by a UI-space delta (restricted to the allowed axes).
  void Scroll(Vec2 delta);
  // Moves the content so that the child lands on the centre of the view.
  void CenterOn(Transform& child);
  // The centre of the view in UI space (the panel's clip centre, else the object's position).
  Vec2 viewCenter() const;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::ScrollMovement, {"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2})
