/*
 * Looks up layer names and masks in the running World; without one the mask is 0, the index -1 and
 * the name empty.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// The physics system names the layers when it starts.
Layers* CurrentLayers() {
  World* w = World::Current();
  if (!w) return nullptr;
  // Called for its side effect: the names must be in place before the layers are read.
  w->System<PhysicsWorld>();
  return &w->layers();
}
}  // namespace

std::uint32_t LayerMask::MaskOf(std::initializer_list<std::string_view> names) {
  Layers* l = CurrentLayers();
  return l ? l->GetMask(names) : 0u;
}

int LayerMask::NameToLayer(std::string_view name) {
  Layers* l = CurrentLayers();
  return l ? l->NameToLayer(name) : -1;
}

std::string LayerMask::LayerToName(int layer) {
  Layers* l = CurrentLayers();
  return l ? l->LayerToName(layer) : std::string();
}

}  // namespace engine
