/*
 * Turns a tap on a named on-screen button into a press of the active interactive button. It checks
 * once per frame and acts only in the Play state; an empty name switches it off.
 */
#include "game/core/DemoDriver.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/world/InteractiveButton.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DemoDriver)

void DemoDriver::Read(engine::Fields& f) {
  f.field("useButton", useButton);
}

void DemoDriver::Update() {
  engine::Input& input = world().input();
  if (!useButton.empty() && input.OnScreenButton(useButton).down() &&
      Manager::state() == GameState::Play) {
    if (InteractiveButton* icon = InteractiveButton::ActiveButton()) icon->OnPress();
  }
}

}  // namespace vorlane
