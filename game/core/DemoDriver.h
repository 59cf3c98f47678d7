#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A development stand-in for a control that a later part of the game provides, so that a
// scripted headless run can already play the game through: the auto-save that objective
// milestones ask for, as an on-screen button by name that an input script taps
// ({"do": "tap", "touchButton": "AutoSave"}).
class DemoDriver : public engine::Component {
  VORLANE_COMPONENT(DemoDriver)

 public:
  void Read(engine::Fields& f) override;
  void Update() override;

  // Pressed in play: an auto-save of the player file and the current area.
  std::string autoSaveButton = "AutoSave";
  // Pressed in play: a press of the active action icon, as the overlay's action button
  // forwards it.
  std::string useButton = "Use";
};

}  // namespace vorlane
