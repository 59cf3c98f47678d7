#include "game/combat/PerFrameRaycast.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PerFrameRaycast)

void PerFrameRaycast::Read(engine::Fields& f) {
  f.field("offset", offset).field("maxDistance", maxDistance);
}

void PerFrameRaycast::Update() {
  Cast();
}

void PerFrameRaycast::Cast() {
  const engine::Transform& t = transform();
  const engine::Vec3 forward = t.forward();
  // Triggers (sensing volumes) do not stop the beam, as they do not stop a bullet.
  if (!engine::Physics::Raycast(t.position() - offset * forward, forward, hitInfo_, maxDistance,
                                layerMask_, engine::QueryTriggerInteraction::Ignore))
    hitInfo_ = engine::RaycastHit{};
}

}  // namespace vorlane
