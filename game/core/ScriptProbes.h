#pragma once

namespace engine {
class WorldScriptHost;
}

namespace vorlane {

// What an input script may ask of the game: the probes "state", "paused", "loading", "area",
// "phase", "credits" and "objective" (the current objective's id), and the locator "icon" (the
// action icon of a named usable object while it is the active one).
void AddGameProbes(engine::WorldScriptHost& host);

}  // namespace vorlane
