/*
 * Keeps the list of combined objects and switches off the renderers of those added; no geometry is
 * merged here.
 */
#include "engine/addons/MeshCombiner.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(MeshCombiner)

bool MeshCombiner::Contains(const GameObject* go) const {
  // A null argument gives false, so it can't match an entry whose object is gone.
  for (const auto& r : combined_)
    if (go && r.Get() == go) return true;
  return false;
}

void MeshCombiner::AddRemove(const std::vector<GameObject*>& add,
                             const std::vector<GameObject*>& remove) {
  // Removal runs first, so an object in both lists ends up inside.
  std::erase_if(combined_, [&](const Ref<GameObject>& r) {
    if (!r) return true;
    for (GameObject* g : remove)
      if (g == r.Get()) return true;
    return false;
  });
  for (GameObject* g : add) {
    // Contains sees the entries added by this loop too, so a duplicate within the add list is
    // skipped.
    if (!g || Contains(g)) continue;
    combined_.emplace_back(g);
    for (Renderer* r : g->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
  }
}

std::vector<GameObject*> MeshCombiner::combined() const {
  std::vector<GameObject*> out;
  for (const auto& r : combined_)
    if (r) out.push_back(r.Get());
  return out;
}

}  // namespace engine
