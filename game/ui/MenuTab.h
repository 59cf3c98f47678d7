#pragma once

#include <string>

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "game/ui/PauseMenuState.h"

namespace engine {
class GameObject;
class Widget;
}  // namespace engine

namespace vorlane {

// A pause-menu tab: sends its message on the input event chosen for it. The UI manager shows
// the selected look of the open tab and makes only the others pressable.
class MenuTab : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(MenuTab)

 public:
  enum class ButtonTrigger {
    OnClick = 0,
    OnMouseOver = 1,
    OnMouseOut = 2,
    OnPress = 3,
    OnRelease = 4,
    OnDoubleClick = 5
  };

  void Read(engine::Fields& f) override;
  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;
  void OnClick() override;
  void OnDoubleClick() override;

  // The message with this tab's object as its argument; nothing without a name.
  void Send();
  // Pressable exactly when doEnable.
  void Enable(bool doEnable);
  bool pressable() const;

  PauseMenuState menuState = PauseMenuState::Character;
  engine::Ref<engine::Widget> deselectedState, selectedState;
  ButtonTrigger functionTrigger = ButtonTrigger::OnClick;
  std::string functionName;
  engine::Ref<engine::GameObject> target;

 private:
  void Fire(ButtonTrigger trigger);
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MenuTab::ButtonTrigger, {"OnClick", 0}, {"OnMouseOver", 1},
                   {"OnMouseOut", 2}, {"OnPress", 3}, {"OnRelease", 4}, {"OnDoubleClick", 5})
