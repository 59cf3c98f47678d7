#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "game/combat/StatusEffect.h"

namespace engine {
class Fields;
}

namespace vorlane {

enum class AttackType {
  DefaultVariation = 0,
  OneHanded = 1,
  TwoHanded = 2,
  Lunging = 3,
  Ranged = 4,
  Counter = 5,
  Combo = 6,
  Grab = 7,
  Running = 8,
  Jumping = 9,
};

// A point in an attack's clips where something happens: the move counts as started at 0.1 of
// the clip, and the event fires at `fireTime` (again one loop later on a looping clip).
struct ImpactEvent {
  enum class ImpactType { Grab = 0, Hit = 1, None = 2 };

  void Read(engine::Fields& f);
  // Once, when the enemy is made: an event that does nothing never fires.
  void Init();
  void Reset();

  std::string animationTag;
  float fireTime = 0.0f;
  ImpactType type = ImpactType::Hit;
  bool started = false;
  float defaultFireTime = 0.0f;
};

// A status effect a hit deals, as the template writes it.
struct AttackEffect {
  void Read(engine::Fields& f);
  StatusEffect effect;
};

// One attack of an enemy kind: its moves, where it may be chosen from, what it deals.
struct Attack {
  void Read(engine::Fields& f);
  void Init();
  void Reset();

  AttackType type = AttackType::DefaultVariation;
  int moveID = 0;
  // One decimal digit per move, each an "AttackID" of the animator.
  std::string moveSequence = "1";
  engine::Vec2 distanceMinMax{0.5f, 1.0f};
  float attackRange = 0.7f;
  float attackPower = 10.0f;
  float force = 1.0f;
  float moveSpeed = 0.0f;
  float useChance = 0.0f;
  std::vector<ImpactEvent> impactEvents;
  // Normalised clip times in which a shot breaks the attack; (0, 0): never.
  engine::Vec2 interuptionWindow{0.0f, 0.0f};
  AttackEffect effect;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::AttackType, {"DefaultVariation", 0}, {"OneHanded", 1},
                   {"TwoHanded", 2}, {"Lunging", 3}, {"Ranged", 4}, {"Counter", 5}, {"Combo", 6},
                   {"Grab", 7}, {"Running", 8}, {"Jumping", 9})
VORLANE_ENUM_NAMES(vorlane::ImpactEvent::ImpactType, {"Grab", 0}, {"Hit", 1}, {"None", 2})
