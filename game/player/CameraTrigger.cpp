/*
 * Moves the camera to this volume's focus when a player collider enters and releases it when one
 * leaves, through the camera manager's ActivateFocus and DeactivateFocus. Without a camera
 * manager, both events do nothing.
 */
#include "game/player/CameraTrigger.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/player/CameraManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CameraTrigger)

namespace {

// The tag may sit on the rigidbody's object instead of the collider's own, so untagged child
// colliders of the player count too.
bool IsPlayer(const engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) return true;
  const engine::Rigidbody* body = other.attachedRigidbody();
  return body && body->gameObject().CompareTag("Player");
}

}  // namespace

void CameraTrigger::Read(engine::Fields& f) {
  f.field("focus", focus);
}

void CameraTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  if (CameraManager* c = Manager::cam()) c->ActivateFocus(focus);
}

void CameraTrigger::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  if (CameraManager* c = Manager::cam()) c->DeactivateFocus();
}

}  // namespace vorlane
