#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Vec.h"

namespace engine {

// What an input script asks of the running world beyond raw input: where things show on the
// screen, which way to push a stick to reach an object, and named values of the game's state.
// The script plays without one; its steps that need one then fail with a line saying so.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // The screen point (pixels, as the pointer reads them) of a named target of a kind
  // ("widget", "object", or a kind the game adds such as "icon"), while it shows.
  virtual std::optional<Vec2> Locate(std::string_view kind, std::string_view name) = 0;

  struct Walk {
    bool found = false;    // the walker and the goal exist
    bool arrived = false;  // within reach of the goal
    Vec2 vector{0.0f};     // the stick's push toward the goal
    float distance = 0.0f; // what is left to walk
  };
  // Toward a named object, or toward `point` when the name is empty.
  virtual Walk WalkToward(std::string_view object, std::optional<Vec3> point, float within) = 0;

  // The push of the aiming stick toward what the player should fight now, or nothing when
  // there is nothing to fight.
  virtual std::optional<Vec2> AimVector() { return std::nullopt; }

  // A named value of the game's state ("state", "area", "phase"...), or nothing when unknown.
  virtual std::optional<std::string> Probe(std::string_view name) = 0;

  // The script that uses this host is being destroyed: forget it.
  virtual void ScriptGone() {}
};

}  // namespace engine
