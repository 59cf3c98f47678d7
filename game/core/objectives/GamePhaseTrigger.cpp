/*
 * When a player body enters, the object is switched off first and its phase number is then handed
 * to PlayerManager; other colliders leave it as it was.
 */
#include "game/core/objectives/GamePhaseTrigger.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/PlayerBody.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GamePhaseTrigger)

void GamePhaseTrigger::Read(engine::Fields& f) {
  f.field("gamePhase", gamePhase);
}

void GamePhaseTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  gameObject().SetActive(false);
  PlayerManager::DispatchNewGamePhase(gamePhase);
}

}  // namespace vorlane
