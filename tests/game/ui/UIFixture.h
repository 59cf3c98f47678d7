#pragma once

#include <string>

#include "engine/data/SaveFile.h"
#include "engine/input/ManualInputSource.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// The sample game's root scene with a few helpers for the interface: slot records written
// before the title hub reads them, and taps on widgets where they show.
class UIFixture : public ManagerFixture {
 protected:
  // A tap where the object's widget shows: down for a frame, up the next.
  void Tap(const std::string& path) {
    engine::GameObject* go = world().Find(path);
    ASSERT_NE(go, nullptr) << path;
    engine::UiSystem& ui = world().System<engine::UiSystem>();
    const engine::Vec2 at = ui.UiToScreen(go->transform().position());
    input().SetMousePosition(at);
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  bool Active(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(path);
    return go && go->activeInHierarchy();
  }
};

}  // namespace vorlane::testing
