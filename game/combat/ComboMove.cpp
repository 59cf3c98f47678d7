/*
 * Loads a melee move and its strikes from data, then derives the strike count and animator state
 * hashes from them.
 */
#include "game/combat/ComboMove.h"

#include "engine/anim/Animator.h"
#include "engine/data/Fields.h"

namespace vorlane {

void ComboMove::MeleeImpactEvent::Read(engine::Fields& f) {
  f.field("impactTime", impactTime)
      .field("endTime", endTime)
      .field("audioTime", audioTime)
      .field("baseDamage", baseDamage)
      .field("type", type)
      .field("forceMagnitude", forceMagnitude)
      .field("forceRadius", forceRadius)
      .field("forceOriginOffsetZ", forceOriginOffsetZ)
      .field("moveSpeed", moveSpeed)
      .field("lockRotation", lockRotation)
      .field("stateName", stateName);
}

void ComboMove::Read(engine::Fields& f) { f.field("id", id).field("impacts", impacts); }

// Call after Read, and again if impacts changes: numMoves and nameHash are not read from data and
// stay 0 until then.
void ComboMove::Init() {
  numMoves = static_cast<int>(impacts.size());
  for (MeleeImpactEvent& e : impacts) e.nameHash = engine::Animator::StringToHash(e.stateName);
}

}  // namespace vorlane
