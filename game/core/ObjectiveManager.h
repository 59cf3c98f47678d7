#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerAction.h"

namespace vorlane {

// The objective chain, on the player hub's object. So far only what the inventory asks of
// it: the fetch objectives that held items complete.
class ObjectiveManager : public engine::Component {
  VORLANE_COMPONENT(ObjectiveManager)

 public:
  struct ObjectiveData {
    bool fetchObjective = false;
    std::vector<int> fetchItemIds;
    bool requireTurnIn = false;
  };

  // The current objective is a fetch objective and is active.
  bool activeFetchQuest() const;
  // Whether the items cover the current fetch objective; completes it unless it must be
  // handed in at the vendor.
  bool CheckForQuestItems(const std::vector<GameItemPtr>& items);
  // Completes the current objective when it fetches exactly this item's base id.
  void CheckKeyForObjective(const GameItemPtr& item);

  // Restores the progress from its saved string: the index in two digits, then the
  // activation flag and the optional objective's flag ("0710").
  void Init(const std::string& initStr);
  // The progress string to save.
  std::string state() const;
  // One second after the player is enabled.
  void LateInit();

  // The player did something to a target; the chain advances when both match the current
  // objective. The chain itself comes with the objective database; so far the checks are kept.
  void CheckPlayerAction(PlayerAction action, const std::string& targetId);
  // The area's objective targets are looked up when the player is placed.
  void InitObjectiveTargets() {}
  struct ActionCheck {
    PlayerAction action = PlayerAction::None;
    std::string targetId;
  };
  const std::vector<ActionCheck>& actionChecks() const { return actionChecks_; }

  std::vector<ObjectiveData> objectives;
  bool currentObjectiveActivated = false;
  bool optionalObjectiveActivated = false;
  int objIndex = 0;
  bool isObjectiveActive = true;
  bool awaitingFetchTurnIn = false;

  const ObjectiveData* currentObjective() const;

 private:
  std::vector<ActionCheck> actionChecks_;
  bool CheckQuestItems(const std::vector<GameItemPtr>& items);
  void SetNewObjective();
};

}  // namespace vorlane
