#include "game/fx/FootstepHandler.h"

#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FootstepHandler)

void FootstepHandler::Read(engine::Fields& f) {
  std::vector<std::string> layers;
  f.field("groundType", groundType).field("groundLayerMask", layers);
  if (!layers.empty()) {
    groundLayerMask = 0;
    for (const std::string& l : layers) groundLayerMask |= engine::LayerMask::GetMask(l);
  }
}

void FootstepHandler::MakeFootstep(PlayerAction event, float magnitude) {
  ProbeGround();
  lastEvent_ = event;
  lastMagnitude_ = magnitude;
  ++steps_;
}

void FootstepHandler::ProbeGround() {
  engine::RaycastHit hit;
  // From a hand above the foot: a ray starting on the ground's face may miss it.
  const engine::Vec3 from = transform().position() + engine::Vec3(0.0f, PROBE_LIFT, 0.0f);
  if (!engine::Physics::Raycast(from, engine::Vec3(0.0f, -1.0f, 0.0f), hit,
                                PROBE_LENGTH + PROBE_LIFT, groundLayerMask,
                                engine::QueryTriggerInteraction::Ignore))
    return;
  const engine::GameObject* g = hit.gameObject();
  if (!g) return;
  if (g->CompareTag("Indoor")) groundType = GroundType::Indoor;
  else if (g->CompareTag("Dirt")) groundType = GroundType::Dirt;
  else if (g->CompareTag("Gravel")) groundType = GroundType::Gravel;
  else groundType = GroundType::Pavement;
}

}  // namespace vorlane
