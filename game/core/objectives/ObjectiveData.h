#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "game/player/PlayerAction.h"
#include "game/ui/MessageWindow.h"

namespace engine {
class Fields;
}

namespace vorlane {

// One objective of the chain, as the objective database holds it.
struct ObjectiveData {
  std::string id;
  // Active as soon as it is current; otherwise an activation trigger must activate it.
  bool startImmediately = true;
  // The reported action that completes it.
  PlayerAction action = PlayerAction::None;
  // The world object the action must be reported on; filled from the scene's objective
  // references after each area load.
  std::string targetObjectId;
  std::string objectiveText;
  std::string completionText;
  bool fetchObjective = false;
  std::vector<int> fetchItemIds;
  bool requireTurnIn = false;
  int rewardItemId = 0;
  int initiateGamePhase = 0;
  // An optional objective runs while the main objective with this id is current.
  std::string pairedObjectiveId;
  // The vendor's lines while it is current.
  MessageWindow::DialogueEntry dialogue;
  bool mapObjectiveLocation = false;
  engine::Vec2 iconPosition{0.0f};
  float iconScale = 1.0f;
  // Carried in the database; no rule of the game reads them.
  std::string summary;
  int pairedObjectiveIndex = -1;
  std::string checkPointArea = "Area1";
  int checkPointIndex = 1;
  engine::Vec3 objectiveLocation{0.0f};

  void Read(engine::Fields& f);
};

}  // namespace vorlane
