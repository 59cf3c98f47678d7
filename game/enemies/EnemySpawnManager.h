#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// Owns and steps every live enemy; on the game manager's object.
class EnemySpawnManager : public engine::Component {
  VORLANE_COMPONENT(EnemySpawnManager)
};

}  // namespace vorlane
