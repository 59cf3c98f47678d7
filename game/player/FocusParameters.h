#pragma once

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Fields;
}

namespace vorlane {

// How the message window lays out its screen bars around a focus.
enum class FocusDirection { Horizontal = 0, Vertical = 1 };

// A camera focus on a point of interest: world objects, camera triggers, the hub's intro and
// the message window each hold one.
struct FocusParameters {
  // The point the camera flies to; the player turns toward it when using the object.
  engine::Ref<engine::Transform> focalPoint;
  engine::Vec3 barsOffset{0.0f};
  FocusDirection direction = FocusDirection::Horizontal;
  float duration = 0.8f;
  float width = 0.5f;
  // Camera distance at the focus; the sign is ignored.
  float distance = 2.0f;
  // x raises and y shifts the camera's approach, in degrees.
  engine::Vec2 angle{0.0f};
  // Added to the focus target; zero means the rig's default offset.
  engine::Vec3 offset{0.0f};
  // The message window keeps the camera's focus when it closes.
  bool lockFocus = false;

  void Read(engine::Fields& f);
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::FocusDirection, {"Horizontal", 0}, {"Vertical", 1})
