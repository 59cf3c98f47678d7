#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Label;
class Sprite;
class WidgetCollider;
}  // namespace engine

namespace vorlane {

class Keypad;

// One key of the on-screen keypad. A press enters its value once, however long it is held;
// the up picture comes back one frame plus `buttonDelay` after the release. A key is enabled
// while its collider is on.
class KeypadButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(KeypadButton)

 public:
  void Read(engine::Fields& f) override;
  void OnEnable() override;
  void OnPress(bool pressed) override;

  bool isEnabled() const;
  void SetEnabled(bool value);
  void LoadAppearance(const std::string& upSprite, const std::string& downSprite,
                      const std::string& disabled, engine::Color fontColor);
  void LoadAppearance(const std::string& upSprite, const std::string& downSprite,
                      engine::Color fontColor) {
    LoadAppearance(upSprite, downSprite, upSprite, fontColor);
  }
  void Init(Keypad* owner);
  void Init(const std::string& value, Keypad* owner);
  void UpdateImage();

  std::string keyValue;
  engine::Ref<engine::Sprite> target;
  engine::Ref<engine::Label> label;
  std::string normalSprite, pressedSprite, disabledSprite;
  float buttonDelay = 0.2f;
  bool isPressed = false;
  engine::Ref<Keypad> keypad;

 private:
  engine::Routine DelayUpdate();
  engine::WidgetCollider* collider() const;
};

}  // namespace vorlane
