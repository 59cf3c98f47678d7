/*
 * Filters the colliders entering and leaving the volume by tag and passes each accepted event on
 * to the scene bindings. It keeps no record of who is inside, so every accepted body raises its
 * own event.
 */
#include "game/world/TriggerEvents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(TriggerEvents)

void TriggerEvents::Read(engine::Fields& f) {
  f.field("tagFilter", tagFilter).field("onEnter", onEnter).field("onExit", onExit);
}

void TriggerEvents::OnTriggerEnter(engine::Collider& other) {
  // An empty filter lets every collider through.
  if (!tagFilter.empty() && !other.gameObject().CompareTag(tagFilter)) return;
  engine::EventBinding::InvokeAll(onEnter);
}

void TriggerEvents::OnTriggerExit(engine::Collider& other) {
  if (!tagFilter.empty() && !other.gameObject().CompareTag(tagFilter)) return;
  engine::EventBinding::InvokeAll(onExit);
}

}  // namespace vorlane
