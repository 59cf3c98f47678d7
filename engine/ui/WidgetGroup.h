#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Fields;

// The second widget set's group: an alpha for everything below it, and whether the group
// takes input (interactable: its buttons work; blocksRaycasts: the pointer finds it).
class WidgetGroup : public Component {
  VORLANE_COMPONENT(WidgetGroup)

 public:
  void Read(Fields& f) override;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // False when this group or one above it (up to one that ignores its parents) turns
  // interaction or ray blocking off for the object.
  static bool AllowsInteraction(const GameObject& go);
  static bool BlocksRaycasts(const GameObject& go);
};

}  // namespace engine
