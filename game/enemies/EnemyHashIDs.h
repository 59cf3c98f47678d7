#pragma once

#include "engine/scene/Component.h"

namespace vorlane {

// The enemy animator's parameter and state names, hashed once for every enemy. One sits in
// each area scene; the hashes are there before the first enemy runs either way.
class EnemyHashIDs : public engine::Component {
  VORLANE_COMPONENT(EnemyHashIDs)

 public:
  void Awake() override { Compute(); }
  static void Compute();

  static int speed, moveID, idling, idleBreak, attacking, attackID, swing, raging, randomSeed,
      hit, fallID, knockedDown, stunned, vulnerable, dead, reset, onBack, onKnees, onSide,
      onStomach, inGround, crawling, circlingDirection, turnAmount, goUnder, goOver, goDown,
      crawlState;
};

}  // namespace vorlane
