#include "game/player/ColliderGroup.h"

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
  for (const engine::Ref<engine::Transform>& probe : colliders) {
    if (!probe) continue;
    const engine::Vec3 dir = probe->position() - to;
    if (engine::SqrMagnitude(dir) < 1e-8f) continue;
    engine::RaycastHit h;
    if (engine::Physics::Raycast(to, dir, h, castDistance, mask,
                                 engine::QueryTriggerInteraction::Ignore)) {
      hit = true;
      hitCollider = h.collider;
    }
  }
  return hit;
}

}  // namespace vorlane
