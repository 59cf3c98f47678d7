/*
 * Casts from one point towards a set of probe transforms and reports whether any ray hit the given
 * layers, keeping a separate set of rays for each mask.
 */
#include "game/player/ColliderGroup.h"

#include <algorithm>

#include "engine/base/Vector.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Transform.h"

namespace vorlane {

void ColliderGroup::Read(engine::Fields& f) {
  f.ref("parent", parent).refs("colliders", colliders).field("castDistance", castDistance);
}

bool ColliderGroup::CastTo(engine::Vec3 to, std::uint32_t mask) {
  hit = false;
  auto set = std::find_if(kept_.begin(), kept_.end(), [&](const MaskRays& m) { return m.mask == mask; });
  if (set == kept_.end()) set = kept_.insert(kept_.end(), MaskRays{mask, {}});
  // Slot i belongs to probe i, so the sizes must match before the loop.
  set->rays.resize(colliders.size());
  for (size_t i = 0; i < colliders.size(); ++i) {
    const engine::Ref<engine::Transform>& probe = colliders[i];
    if (!probe) continue;
    const engine::Vec3 dir = probe->position() - to;
    // A probe at the start point gives no usable direction.
    if (engine::SqrMagnitude(dir) < 1e-8f) continue;
    engine::RaycastHit h;
    if (set->rays[i].Raycast(to, dir, h, castDistance, mask,
                             engine::QueryTriggerInteraction::Ignore)) {
      hit = true;
      // The last probe to hit wins. A miss leaves the old collider here, so read it only after a
      // true result.
      hitCollider = h.collider;
    }
  }
  return hit;
}

}  // namespace vorlane
