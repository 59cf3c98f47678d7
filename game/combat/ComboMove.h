#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "game/combat/MeleeImpactType.h"

namespace engine {
class Fields;
}

namespace vorlane {

// One melee move of the player: its strikes in order, each timed against the animation state
// that plays it (normalized times of that state).
struct ComboMove {
  struct MeleeImpactEvent {
    float impactTime = 0.5f;
    float endTime = 0.95f;
    float audioTime = 0.0f;
    int baseDamage = 1;
    MeleeImpactType type = MeleeImpactType::Light;
    float forceMagnitude = 1.0f;
    float forceRadius = 0.5f;
    float forceOriginOffsetZ = 0.35f;
    float moveSpeed = 1.0f;
    // From x to y the player cannot turn.
    engine::Vec2 lockRotation{0.0f, 0.0f};
    std::string stateName;
    int nameHash = 0;
    void Read(engine::Fields& f);
  };

  int id = 0;
  std::vector<MeleeImpactEvent> impacts;
  int numMoves = 0;

  void Read(engine::Fields& f);
  // Counts the strikes and hashes their state names as the animator does.
  void Init();
};

}  // namespace vorlane
