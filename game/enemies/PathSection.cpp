/*
 * Reads patrol routes and their waypoints and hands out waypoint positions and random picks. A
 * route's size is taken once on waking, and its area is looked up on the parent object at start.
 */
#include "game/enemies/PathSection.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/enemies/EnemyArea.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PathPoint)
VORLANE_REGISTER_COMPONENT(PathSection)

void PathPoint::Read(engine::Fields& f) {
  f.field("index", index).field("connections", connections);
}

engine::Vec3 PathPoint::position() const {
  return _xform ? _xform->position() : transform().position();
}

void PathSection::Read(engine::Fields& f) {
  f.refs("waypoints", waypoints).field("pingPong", pingPong);
}

void PathSection::Awake() { numPoints = static_cast<int>(waypoints.size()); }

void PathSection::Start() {
  if (engine::Transform* parent = transform().parent())
    area = parent->gameObject().GetComponent<EnemyArea>();
}

PathPoint* PathSection::random() const {
  // The smaller count is used so that a list shortened since Awake is not indexed by its old size.
  const int count = std::min(numPoints, static_cast<int>(waypoints.size()));
  if (count <= 0) return nullptr;
  return waypoints[static_cast<size_t>(world().random().Range(0, count))].Get();
}

}  // namespace vorlane
