#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Vec.h"

namespace engine {

class GameObject;
class Scene;
class Template;
class Transform;
class World;

// Builds objects from scene and template files. Every object of a file is created and
// every reference resolved before any Awake runs; any error (unknown type or field, bad
// value, dangling reference) builds nothing and logs a line naming the file and object.
class SceneBuilder {
 public:
  // The roots of the scene file, built but not yet activated (World::ActivateBuilt);
  // nullopt on any error, and then nothing of the file is left in the World.
  static std::optional<std::vector<GameObject*>> BuildScene(World& world, const nlohmann::json& doc,
                                                            std::string_view file, Scene& scene);
  static GameObject* Instantiate(World& world, const Template& t, std::optional<Vec3> position,
                                 std::optional<Quat> rotation, Transform* parent);
};

}  // namespace engine
