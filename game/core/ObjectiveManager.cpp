#include "game/core/ObjectiveManager.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/items/ItemManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveManager)

const ObjectiveManager::ObjectiveData* ObjectiveManager::currentObjective() const {
  if (objIndex < 0 || objIndex >= static_cast<int>(objectives.size())) return nullptr;
  return &objectives[static_cast<size_t>(objIndex)];
}

bool ObjectiveManager::activeFetchQuest() const {
  const ObjectiveData* obj = currentObjective();
  const bool fetch = obj && obj->fetchObjective;
  engine::Log::Current().Infof("currentObjective.fetchObjective: {} ;isObjectiveActive: {}",
                               engine::BoolName(fetch), engine::BoolName(isObjectiveActive));
  return fetch && isObjectiveActive;
}

bool ObjectiveManager::CheckQuestItems(const std::vector<GameItemPtr>& items) {
  engine::Log& log = engine::Log::Current();
  const ObjectiveData* obj = currentObjective();
  if (!obj || !obj->fetchObjective || items.empty()) return false;
  for (int id : obj->fetchItemIds) {
    log.Infof("Checking for quest item id: {}", id);
    bool found = false;
    for (const GameItemPtr& item : items) {
      if (!item) continue;
      log.Infof("Checking quest item against {}", item->bItemID);
      if (item->bItemID == id) {
        log.Info("Quest item found!! ");
        found = true;
        break;
      }
    }
    if (!found) {
      log.Info("Quest item NOT found!! ");
      return false;
    }
  }
  log.Infof("All quest items found!!!  Needs turn-in: {}", engine::BoolName(obj->requireTurnIn));
  if (obj->requireTurnIn) awaitingFetchTurnIn = true;
  return true;
}

bool ObjectiveManager::CheckForQuestItems(const std::vector<GameItemPtr>& items) {
  const bool held = CheckQuestItems(items);
  const ObjectiveData* obj = currentObjective();
  if (held && obj && !obj->requireTurnIn) SetNewObjective();
  return held;
}

void ObjectiveManager::CheckKeyForObjective(const GameItemPtr& item) {
  const ObjectiveData* obj = currentObjective();
  if (item && obj && obj->fetchItemIds.size() == 1 && obj->fetchItemIds[0] == item->bItemID)
    SetNewObjective();
}

void ObjectiveManager::Init(const std::string& initStr) {
  objIndex = 0;
  for (size_t i = 0; i < initStr.size() && i < 2; ++i) {
    if (initStr[i] < '0' || initStr[i] > '9') break;
    objIndex = objIndex * 10 + (initStr[i] - '0');
  }
  currentObjectiveActivated = initStr.size() > 2 && initStr[2] == '1';
  optionalObjectiveActivated = initStr.size() > 3 && initStr[3] == '1';
  engine::Log::Current().Infof("init objective - objIndex: {} active: {} shownDialogue: {}",
                               objIndex, engine::BoolName(currentObjectiveActivated),
                               engine::BoolName(optionalObjectiveActivated));
}

std::string ObjectiveManager::state() const {
  std::string s = objIndex < 10 ? "0" + std::to_string(objIndex) : std::to_string(objIndex);
  s += currentObjectiveActivated ? '1' : '0';
  s += optionalObjectiveActivated ? '1' : '0';
  return s;
}

void ObjectiveManager::LateInit() {
  ItemManager* items = ItemManager::instance();
  const bool held = items && CheckQuestItems(items->GetKeyItemsList());
  engine::Log::Current().Infof("Current Objective: {} fetch obj: {} Has Items: {}", objIndex,
                               engine::BoolName(currentObjective() && currentObjective()->fetchObjective),
                               engine::BoolName(held));
}

void ObjectiveManager::CheckPlayerAction(PlayerAction action, const std::string& targetId) {
  engine::Log::Current().Infof("Check Player Action: {} on target: {}", engine::EnumToString(action),
                               targetId);
  actionChecks_.push_back({action, targetId});
}

void ObjectiveManager::SetNewObjective() {
  ++objIndex;
}

}  // namespace vorlane
