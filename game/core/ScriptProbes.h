#pragma once

#include <optional>

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"

namespace engine {
class World;
class WorldScriptHost;
}

namespace vorlane {

class ITargetable;

// What an input script may ask of the game: the probes "state", "paused", "loading", "area",
// "phase", "credits", "objective" (the current objective's id), "health" (the player's),
// "target" (the locked target's name, empty without one) and "targetPanel" (the enemy panel's
// name line, "-DEAD-" once its enemy died); the locator "icon" (the action icon of a named
// usable object while it is the active one); and the fight step's aim: the locked target while
// it lives and the gun reaches it, else the nearest live enemy within 15 m that the gun
// reaches or that is coming at the player.
void AddGameProbes(engine::WorldScriptHost& host);

// The fight step's aim from the player toward what to fight, or nothing. It aims as a player
// does: while the player's head-shot lock on a target more than 6 m off builds, the push stays
// short of the fire threshold (aiming without firing), and the full push fires the locked shot
// (a nearer one is shot at once: it would strike first); without a
// lock to wait for (locking off, a shotgun, another target selected, or no lock after 2 s)
// the push is full at once. With a shotgun and the target beyond its reach the push stays short: the
// player aims and holds fire. `aimingSince` is the game time the short push for a lock began
// (negative: none). With `reachableOnly` it takes on only what the shots reach: an enemy
// behind a wall (anything solid that is no body, between the muzzle and its aim point) is
// left alone, as its shots would only strike the wall.
std::optional<engine::Vec2> FightAim(engine::World& world, float& aimingSince,
                                     bool reachableOnly = false);
// What FightAim aims at: the locked target while it lives and the gun reaches it, else the
// nearest live enemy within 15 m that the gun reaches or that is fighting the player (with
// `reachableOnly`, either only while no wall stands between); none without one.
ITargetable* FightTarget(engine::World& world, bool reachableOnly = false);

// What a run of fight steps remembers between frames: the lock's wait, and how the targets
// beyond the gun's reach or behind a wall have come on (one that stopped coming is left out of
// the fight).
struct FightMemory {
  // A target beyond reach must come this much closer...
  static constexpr float CLOSING = 0.5f;
  // ...within this many seconds to be waited for.
  static constexpr float PATIENCE = 6.0f;
  // Calls further apart than this are a new fight.
  static constexpr float NEW_FIGHT = 1.0f;
  struct Approach {
    engine::Ref<ITargetable> target;
    float nearest = 0.0f;
    float since = 0.0f;
  };
  float aimingSince = -1.0f;
  float lastAsked = -1e9f;
  std::vector<Approach> approaches;
};
// As above, remembering across calls which targets beyond the gun's reach stopped coming.
std::optional<engine::Vec2> FightAim(engine::World& world, FightMemory& memory);

}  // namespace vorlane
