#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

// Merges objects' meshes into one, as a record: which objects the combined mesh holds,
// and how often it was baked. Combined sources have their renderers switched off.
class MeshCombiner : public Component {
  VORLANE_COMPONENT(MeshCombiner)

 public:
  // Adds and removes in one go (objects already inside are not added twice).
  void AddRemove(const std::vector<GameObject*>& add, const std::vector<GameObject*>& remove);
  void Bake() { ++bakes_; }
  void Clear() { combined_.clear(); }

  bool Contains(const GameObject* go) const;
  std::vector<GameObject*> combined() const;
  int bakeCount() const { return bakes_; }

 private:
  std::vector<Ref<GameObject>> combined_;
  int bakes_ = 0;
};

}  // namespace engine
