#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

// Whether a collider that entered a volume is the player's body: tagged "Player" itself or
// on a body tagged "Player". Volumes that stand for the player's progress accept nothing else,
// so an enemy walking in never moves a respawn point or uses up a line.
inline bool IsPlayerBody(const engine::Collider& other) {
  if (other.gameObject().CompareTag("Player")) return true;
  const engine::Rigidbody* body = other.attachedRigidbody();
  return body && body->gameObject().CompareTag("Player");
}

}  // namespace vorlane
