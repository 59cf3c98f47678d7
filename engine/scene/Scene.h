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
  // The colour maps of the scene's baked lightmaps, by texture name, in lightmap order; a
  // set replaced as a whole keeps the count the scene was baked with.
  const std::vector<std::string>& lightmaps() const { return lightmaps_; }
  void SetLightmaps(std::vector<std::string> colorMaps) { lightmaps_ = std::move(colorMaps); }

 private:
  friend class SceneManager;
  World* world_;
  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::string> lightmaps_;
};

}  // namespace engine
