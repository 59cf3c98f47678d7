/*
 * Keeps the player's dark flag in step with the volumes that hold the player. Entering sets the
 * flag at once, while leaving or disabling first updates this volume's occupants and then asks
 * PlayerInsideAny about the loaded volumes.
 */
#include "game/world/DarkTrigger.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DarkTrigger)

bool DarkTrigger::IsPlayer(const engine::Collider& c) { return c.gameObject().CompareTag("Player"); }

void DarkTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  inside_.Enter(other);
  PlayerManager::SetDark(true);
}

void DarkTrigger::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  inside_.Exit(other);
  // Must follow Exit, or this volume would still count the collider that just left.
  PlayerManager::SetDark(PlayerInsideAny());
}

void DarkTrigger::OnDisable() {
  // Switched off (the power came back, or the area went) with the player inside.
  if (inside_.empty()) return;
  // Cleared before the query, so this volume cannot count itself while it is being disabled.
  inside_.Clear();
  PlayerManager::SetDark(PlayerInsideAny());
}

bool DarkTrigger::PlayerInsideAny() {
  engine::World* w = engine::World::Current();
  if (!w) return false;
  for (DarkTrigger* t : w->FindObjectsOfType<DarkTrigger>())
    if (t->isActiveAndEnabled() && t->holdsPlayer()) return true;
  return false;
}

}  // namespace vorlane
