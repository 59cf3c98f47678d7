/*
 * Turns the player's entry into a volume into progress of the current objective. Init retires
 * triggers that are already spent, and OnTriggerEnter then acts only while objectiveIndex equals
 * the manager's objIndex, so both depend on that index being set beforehand.
 */
#include "game/core/objectives/ObjectiveTrigger.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerBody.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveTrigger)

void ObjectiveTrigger::Read(engine::Fields& f) {
  f.field("objectiveId", objectiveId).field("completionTrigger", completionTrigger);
}

void ObjectiveTrigger::Init(int index) {
  ObjectiveManager* om = PlayerManager::objectives();
  const bool active = om && om->isObjectiveActive();
  engine::Log::Current().Infof(
      "initializing objective trigger[{}] ... index: {} current: {} objActive: {}",
      gameObject().name(), objectiveIndex, index, engine::BoolName(active));
  // With index 3 and an active objective, an activation trigger of 3 goes but a completion trigger
  // of 3 stays; one of 2, or an unresolved -1, goes either way.
  if ((index == objectiveIndex && active && !completionTrigger) || objectiveIndex < index)
    gameObject().SetActive(false);
}

void ObjectiveTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  ObjectiveManager* om = PlayerManager::objectives();
  if (!om || om->objIndex != objectiveIndex) return;
  if (completionTrigger) {
    om->SetNewObjective(true, true);
    return;
  }
  if (om->currentObjectiveActivated) return;
  om->currentObjectiveActivated = true;
  gameObject().SetActive(false);
  if (UIManager* u = Manager::ui()) u->DisplayObjective();
}

}  // namespace vorlane
