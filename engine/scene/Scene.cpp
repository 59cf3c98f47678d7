/*
 * Finds a scene's roots by scanning the World's whole object list, passing over empty slots and
 * objects with a parent.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/World.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (const auto& go : world_->objects()) {
    if (go && go->transform().parent() == nullptr && go->scene() == this && go->IsAlive()) {
      out.push_back(go.get());
    }
  }
  return out;
}

}  // namespace engine
