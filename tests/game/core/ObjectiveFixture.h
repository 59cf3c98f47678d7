#pragma once

#include <string>
#include <vector>

#include "game/core/ObjectiveManager.h"
#include "game/ui/ObjectiveButton.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// The sample's root scene with the shipped new-game record, its objective button, and the
// chain the test gives.
class ObjectiveFixture : public ManagerFixture {
 protected:
  void SetUp() override {
    LoadMain();
    ASSERT_TRUE(hub().record.Load(PlayerData::Slot::Default));
    button = ui().objectiveButton();
    ASSERT_NE(button, nullptr);
    Step();
  }
  ObjectiveManager& om() { return *PlayerManager::objectives(); }

  // An objective completed by `action` on `target` (or, with PlayerAction::None, by nothing
  // but the item checks and triggers).
  static ObjectiveData Goal(std::string id, PlayerAction action, std::string target = {},
                            std::string text = "the objective") {
    ObjectiveData o;
    o.id = std::move(id);
    o.action = action;
    o.targetObjectId = std::move(target);
    o.objectiveText = std::move(text);
    return o;
  }
  int Saves() { return world().log().Count("$N- Save Folder: "); }

  ObjectiveButton* button = nullptr;
};

}  // namespace vorlane::testing
