/*
 * Hands the bounds of an object's solid colliders to FogOfWar as walls. The boxes are kept in
 * blocked_, because removal has to name the same boxes that were added, even if the colliders have
 * moved since.
 */
#include "engine/addons/FogBlocker.h"

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FogBlocker)

void FogBlocker::Read(Fields& f) { f.field("layers", layers); }

void FogBlocker::Block() {
  // Takes the old boxes back first, so that a Rebuild doesn't count them twice.
  Unblock();
  std::uint32_t mask = 0;
  for (const std::string& name : layers) {
    const int layer = LayerMask::NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  FogOfWar& fog = world().System<FogOfWar>();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
    if (c->isTrigger || !c->enabled()) continue;
    // Tests the list, not the mask, so unknown names don't widen the choice to every layer.
    if (!layers.empty() && !LayerMask::Contains(mask, c->gameObject().layer())) continue;
    const Bounds b = c->bounds();
    fog.AddBlocker(b);
    blocked_.push_back(b);
  }
}

void FogBlocker::Unblock() {
  if (blocked_.empty()) return;
  FogOfWar& fog = world().System<FogOfWar>();
  for (const Bounds& b : blocked_) fog.RemoveBlocker(b);
  blocked_.clear();
}

void FogBlocker::Rebuild() {
  if (isActiveAndEnabled()) Block();
}

}  // namespace engine
