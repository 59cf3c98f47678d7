/*
 * Init shows the object only for the matching objective index, and a player body entering it asks
 * the ObjectiveManager to move on.
 */
#include "game/core/objectives/ObjectiveCompletionTrigger.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerBody.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveCompletionTrigger)

void ObjectiveCompletionTrigger::Read(engine::Fields& f) {
  f.field("objectiveId", objectiveId);
}

void ObjectiveCompletionTrigger::Init(int index) {
  gameObject().SetActive(index == objectiveIndex);
}

void ObjectiveCompletionTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  ObjectiveManager* om = PlayerManager::objectives();
  // Checked again on entry: with objectiveIndex 2 while objIndex is 3, nothing completes and the
  // trigger stays on.
  if (!om || om->objIndex != objectiveIndex) return;
  // Off first: completing re-arms the triggers for the next objective.
  gameObject().SetActive(false);
  om->SetNewObjective(true, true);
}

}  // namespace vorlane
