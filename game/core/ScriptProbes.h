#pragma once

#include <optional>

#include "engine/base/Vec.h"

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
// it lives and the gun reaches it, else the nearest live enemy within 15 m.
void AddGameProbes(engine::WorldScriptHost& host);

// The fight step's aim from the player toward what to fight, or nothing. It aims as a player
// does: while the player's head-shot lock on that target builds, the push stays short of the
// fire threshold (aiming without firing), and the full push fires the locked shot; without a
// lock to wait for (locking off, a shotgun, another target selected, or no lock after 2 s)
// the push is full at once. With a shotgun and the target beyond its reach the push stays short: the
// player aims and holds fire. `aimingSince` is the game time the short push for a lock began
// (negative: none). With `reachableOnly` it takes on only what the shots reach: an enemy
// behind a wall (anything solid that is no body, between the muzzle and its aim point) is
// left alone, as its shots would only strike the wall.
std::optional<engine::Vec2> FightAim(engine::World& world, float& aimingSince,
                                     bool reachableOnly = false);
// What FightAim aims at: the locked target while it lives and the gun reaches it, else the
// nearest live enemy within 15 m (with `reachableOnly`, either only while no wall stands
// between); none without one.
ITargetable* FightTarget(engine::World& world, bool reachableOnly = false);

}  // namespace vorlane
