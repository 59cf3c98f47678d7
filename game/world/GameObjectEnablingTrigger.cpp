/*
 * Two small switches driven by engine events. The first counts the bodies in its volume through
 * `inside_` and activates or deactivates an object to match; the second enables or disables a
 * component as its own object comes into or goes out of view. Unset references are skipped.
 */
#include "game/world/GameObjectEnablingTrigger.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GameObjectEnablingTrigger)
VORLANE_REGISTER_COMPONENT(VisibilityTrigger)

void GameObjectEnablingTrigger::Read(engine::Fields& f) { f.ref("enablingObject", enablingObject); }

void GameObjectEnablingTrigger::Start() { StartRoutine(PutAway()); }

engine::Routine GameObjectEnablingTrigger::PutAway() {
  co_await engine::WaitForSeconds{START_DELAY};
  // Somebody who walked in during the first second keeps it.
  if (enablingObject && inside_.empty()) enablingObject->SetActive(false);
}

void GameObjectEnablingTrigger::OnTriggerEnter(engine::Collider& other) {
  inside_.Enter(other);
  if (enablingObject) enablingObject->SetActive(true);
}

// The body is taken off the count even when no object is set, so `inside_` stays right.
void GameObjectEnablingTrigger::OnTriggerExit(engine::Collider& other) {
  if (inside_.Exit(other) && enablingObject) enablingObject->SetActive(false);
}

void VisibilityTrigger::Read(engine::Fields& f) { f.ref("targetObject", targetObject); }

void VisibilityTrigger::OnBecameVisible() {
  if (targetObject) targetObject->SetEnabled(true);
}

void VisibilityTrigger::OnBecameInvisible() {
  if (targetObject) targetObject->SetEnabled(false);
}

}  // namespace vorlane
