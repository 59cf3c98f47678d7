#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {
class Transform;
}

namespace vorlane {

class InteractiveButton;
class InteractiveObject;

// What the usable objects and their action icons share for the whole run (held by the World,
// so each World starts afresh): the object used last, the activated icon, whether icons may
// be selected at all, the touch form of the icons and their tints, and the markup colours.
class InteractiveState : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  static InteractiveState* Current();

  engine::Ref<InteractiveObject> activeObject;
  engine::Ref<InteractiveButton> activeButton;
  engine::Ref<engine::Transform> playerTransform;
  engine::Ref<engine::Transform> cam;
  // Icons are selected only while the player is alive and started.
  bool systemActive = true;
  // The icons are touch targets themselves.
  bool usingEnvironmentButtons = false;
  engine::Color enabledColor{1.0f, 0.733f, 0.0f, 1.0f};
  engine::Color disabledColor = engine::Color::red;
  int facingObjectThreshold = -1;

  std::string keyWordColor;
  std::string messageColor;
  std::string keyWordColorRichText;
  std::string messageColorRichText;
};

}  // namespace vorlane
