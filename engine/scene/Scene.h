#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

// A loaded scene: a name and the root objects that belong to it.
class Scene {
 public:
  Scene(World& world, std::string name, int handle) : world_(&world), name_(std::move(name)), handle_(handle) {}

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class SceneManager;
  World* world_;
  std::string name_;
  int handle_;
  bool loaded_ = true;
};

}  // namespace engine
