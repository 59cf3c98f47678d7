#pragma once

namespace engine {

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal = 0,  // the physics settings' queriesHitTriggers
  Ignore = 1,
  Collide = 2,
};

}  // namespace engine
