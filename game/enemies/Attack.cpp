/*
 * Loads an enemy's attack from its template and keeps the fire times of its impact events
 * restorable. Read fills the fields, Init then stores each event's fire time as its default, and
 * Reset puts that default back. Init has to run after Read and before the first Reset, because an
 * unset default is 0.
 */
#include "game/enemies/Attack.h"

#include "engine/data/Fields.h"

namespace vorlane {

void ImpactEvent::Read(engine::Fields& f) {
  f.field("animationTag", animationTag).field("fireTime", fireTime).field("type", type);
}

void ImpactEvent::Init() {
  // A None event swaps its authored time for 10, and the line below stores that as the default, so
  // Reset brings back 10 as well.
  if (type == ImpactType::None) fireTime = 10.0f;
  defaultFireTime = fireTime;
}

void ImpactEvent::Reset() {
  started = false;
  fireTime = defaultFireTime;
}

void AttackEffect::Read(engine::Fields& f) {
  f.field("type", effect.type)
      .field("chance", effect.chance)
      .field("duration", effect.duration)
      .field("strength", effect.strength);
}

void Attack::Read(engine::Fields& f) {
  f.field("type", type)
      .field("moveID", moveID)
      .field("moveSequence", moveSequence)
      .field("distanceMinMax", distanceMinMax)
      .field("attackRange", attackRange)
      .field("attackPower", attackPower)
      .field("force", force)
      .field("moveSpeed", moveSpeed)
      .field("useChance", useChance)
      .field("impactEvents", impactEvents)
      .field("interuptionWindow", interuptionWindow)
      .field("effect", effect);
}

void Attack::Init() {
  for (ImpactEvent& e : impactEvents) e.Init();
}

void Attack::Reset() {
  for (ImpactEvent& e : impactEvents) e.Reset();
}

}  // namespace vorlane
