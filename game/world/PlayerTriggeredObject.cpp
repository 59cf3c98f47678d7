/*
 * Gives the object the tag that marks its volume as player-triggered.
 */
#include "game/world/PlayerTriggeredObject.h"

#include "engine/scene/GameObject.h"

namespace vorlane {

void PlayerTriggeredObject::Init() { gameObject().SetTag("PlayerTrigger"); }

}  // namespace vorlane
