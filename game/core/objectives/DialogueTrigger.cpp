/*
 * Init switches the whole game object on or off by comparing the current objective index with the
 * stored one. Entry by a player body passes the text to the UI and switches the object off.
 */
#include "game/core/objectives/DialogueTrigger.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/core/PlayerBody.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DialogueTrigger)

void DialogueTrigger::Read(engine::Fields& f) {
  f.field("dialog", dialog).field("objectiveIndex", objectiveIndex).field("objectiveId", objectiveId);
}

void DialogueTrigger::Init(int index) {
  engine::Log::Current().Infof("DialogueTrigger Init ... my index: {}  objective index: {}",
                               objectiveIndex, index);
  gameObject().SetActive(index == objectiveIndex);
}

void DialogueTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  if (UIManager* u = Manager::ui()) u->QueueObjectiveMessage(dialog);
  // Happens even without a UIManager; a later Init with the matching index switches it on again.
  gameObject().SetActive(false);
}

}  // namespace vorlane
