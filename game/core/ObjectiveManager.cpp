#include "game/core/ObjectiveManager.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveManager)

namespace {
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}
}  // namespace

const ObjectiveManager::ObjectiveData* ObjectiveManager::currentObjective() const {
  if (objIndex < 0 || objIndex >= static_cast<int>(objectives.size())) return nullptr;
  return &objectives[static_cast<size_t>(objIndex)];
}

bool ObjectiveManager::activeFetchQuest() const {
  const ObjectiveData* obj = currentObjective();
  const bool fetch = obj && obj->fetchObjective;
  engine::Log::Current().Infof("currentObjective.fetchObjective: {} ;isObjectiveActive: {}",
                               TrueFalse(fetch), TrueFalse(isObjectiveActive));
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
  log.Infof("All quest items found!!!  Needs turn-in: {}", TrueFalse(obj->requireTurnIn));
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

void ObjectiveManager::SetNewObjective() {
  ++objIndex;
}

}  // namespace vorlane
