#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/input/ScriptHost.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class ScriptedInputSource;
class World;

// Answers an input script from a World: named widgets and objects are located on the screen
// (widgets by their rectangle's centre, objects where the main camera shows them), the walker
// object is steered toward its goal, and the game adds its own locators and probes. While it
// lives it hands every log line of the world to the script (until the script is destroyed).
class WorldScriptHost final : public ScriptHost {
 public:
  using Locator = std::function<std::optional<Vec2>(std::string_view name)>;
  using ProbeFn = std::function<std::optional<std::string>()>;

  WorldScriptHost(World& world, ScriptedInputSource& script);
  ~WorldScriptHost() override;
  WorldScriptHost(const WorldScriptHost&) = delete;
  WorldScriptHost& operator=(const WorldScriptHost&) = delete;

  std::optional<Vec2> Locate(std::string_view kind, std::string_view name) override;
  Walk WalkToward(std::string_view object, std::optional<Vec3> point, float within) override;
  std::optional<std::string> Probe(std::string_view name) override;
  std::optional<Vec2> AimVector() override { return aimer ? aimer() : std::nullopt; }
  void ScriptGone() override;

  void SetLocator(std::string kind, Locator locator);
  void SetProbe(std::string name, ProbeFn probe);
  // The object a walk moves (as World::Find gives it at each step). The stick's x pushes toward
  // world +x and its y toward world +z, as the game reads the move stick.
  std::string walker = "Player";
  // The game's answer to a fight step: the aiming stick's push toward what to fight.
  std::function<std::optional<Vec2>()> aimer;

  World& world() const { return world_; }

  // Where a world point shows on the screen through the main camera, if in front of it.
  std::optional<Vec2> ScreenPointOf(Vec3 world) const;
  // The centre of an object's widget on the screen while it shows (or of its tap area, for a
  // tab drawn by its children).
  std::optional<Vec2> WidgetPoint(GameObject& go) const;

 private:
  World& world_;
  ScriptedInputSource* script_;  // null once the script is gone
  int sink_ = 0;
  std::map<std::string, Locator, std::less<>> locators_;
  std::map<std::string, ProbeFn, std::less<>> probes_;
  // World::Find's last answer for a plain name, kept while no object can have become
  // active (the World's live epoch stands): the one found can only have gone or gone out.
  struct KeptFind {
    std::string name;
    Ref<GameObject> found;
    bool any = false;
    std::uint64_t epoch = 0;
  };
  KeptFind walkerFind_, goalFind_;
  GameObject* Find(std::string_view nameOrPath, KeptFind& kept);
};

}  // namespace engine
