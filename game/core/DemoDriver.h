#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A development stand-in for a control that a later part of the game provides, so that a
// scripted headless run can use it by name: the overlay's action button, as an on-screen
// button that an input script taps ({"do": "tap", "touchButton": "Use"}).
class DemoDriver : public engine::Component {
  VORLANE_COMPONENT(DemoDriver)

 public:
  void Read(engine::Fields& f) override;
  void Update() override;

  // Pressed in play: a press of the active action icon, as the overlay's action button
  // forwards it.
  std::string useButton = "Use";
};

}  // namespace vorlane
