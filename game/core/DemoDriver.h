#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// Development stand-ins for controls that later parts of the game provide, so that a scripted
// headless run can already play the game through: the title hub's New Game button and the
// auto-save that objective milestones ask for. Each is an on-screen button by name, which an
// input script taps ({"do": "tap", "touchButton": "NewGame"}).
class DemoDriver : public engine::Component {
  VORLANE_COMPONENT(DemoDriver)

 public:
  void Read(engine::Fields& f) override;
  void Update() override;

  // Pressed while the title hub is shown: the hub's New Game.
  std::string newGameButton = "NewGame";
  // Pressed in play: an auto-save of the player file and the current area.
  std::string autoSaveButton = "AutoSave";
};

}  // namespace vorlane
