/*
 * Makes an object trail a leader's position or copy its rotation, in LateUpdate so that the
 * leader's Update has already run.
 */
#include "game/player/FollowMovement.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FollowMovement)
VORLANE_REGISTER_COMPONENT(FollowRotation)

void FollowMovement::Read(engine::Fields& f) { f.ref("movement", movement); }

void FollowMovement::Start() {
  // With no leader yet, the offset keeps its zero default, and one assigned later is followed
  // exactly.
  if (movement) originalOffset = transform().position() - movement->position();
}

void FollowMovement::LateUpdate() {
  if (movement) transform().SetPosition(movement->position() + originalOffset);
}

void FollowRotation::Read(engine::Fields& f) { f.ref("leader", leader); }

void FollowRotation::LateUpdate() {
  if (leader) transform().SetEulerAngles(leader->eulerAngles());
}

}  // namespace vorlane
